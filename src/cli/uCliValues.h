// uCliValues: the value syntaxes the CLI commands take (numbers, choices), each parsing the whole text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Decimal integer as std::from_chars reads it: "12", "-3"; no '+', no blanks.
std::optional<int64_t> ParseDecimal(const std::string& text);
// Integer as a C literal (strtol, base 0): "12", "0x378", "010" (octal); a leading blank or sign is taken.
std::optional<int64_t> ParseCInteger(const std::string& text);
// Real number as std::from_chars reads it: "1e6", "2.5"; "inf" and "nan" too.
std::optional<double> ParseReal(const std::string& text);
// Real number as strtod reads it: also "+5", " 5" and hexadecimal forms.
std::optional<double> ParseCReal(const std::string& text);

// Text values: any text, or any but the empty one.
inline std::optional<std::string> AnyText(const std::string& text) {
    return text;
}
inline std::optional<std::string> NonEmptyText(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A parser that also needs lo <= value <= hi.
template <class Parse> auto Within(Parse parse, int64_t lo, int64_t hi) {
    return [=](const std::string& text) -> std::optional<int64_t> {
        const std::optional<int64_t> v = parse(text);
        return v && *v >= lo && *v <= hi ? v : std::nullopt;
    };
}

// A parser of one of the given words.
inline auto OneOf(std::initializer_list<const char*> words) {
    return [list = std::vector<std::string>(words.begin(), words.end())](
               const std::string& text) -> std::optional<std::string> {
        for (const auto& w : list)
            if (w == text) return text;
        return std::nullopt;
    };
}
