// TCliArgs: one command's arguments as options and FILE operands, read back through typed getters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// What a command takes, and how it words the faults found while its arguments are split.
struct TCliSyntax {
    std::set<std::string> Values{}; // options followed by a value: the next argument, whatever it is
    std::set<std::string> Flags{};
    std::map<std::string, std::string> Aliases{}; // another spelling -> the name the getters ask for
    // An undeclared argument of two or more characters starting with this is an unknown option; "": none is.
    std::string OptionPrefix{};
    std::size_t MaxOperands = SIZE_MAX;
    // An empty operand names no file yet: the next operand takes its place.
    bool EmptyOperandIsNone = false;
    std::function<std::string(const std::string&)> UnknownOption{};
    // Empty: an option without its value is left to its getter, which reports its own message.
    std::function<std::string(const std::string&)> MissingValue{};
    std::function<std::string(const std::string&)> ExtraOperand{};
    // Every occurrence of an option is checked, in order; otherwise only the last one counts.
    bool CheckEveryOccurrence = false;
};

class TCliArgs {
public:
    // Splits the arguments; the first fault ends the split and becomes Error().
    TCliArgs(std::span<const std::string> args, const TCliSyntax& syntax);

    // The fault at the earliest argument found so far, by the split or a getter given a message; "" if none.
    [[nodiscard]] const std::string& Error() const { return FError; }
    [[nodiscard]] const std::vector<std::string>& Operands() const { return FOperands; }
    [[nodiscard]] bool Has(const std::string& name) const;
    // The value that counts, as given, or fallback when the option is absent.
    [[nodiscard]] std::string Text(const std::string& name, const std::string& fallback = {}) const;

    // The value that counts through parse (text -> optional), or fallback when the option is absent; nothing
    // when a checked value is missing or does not parse, and then a message, if given, is the fault there.
    template <class T, class Parse>
    std::optional<T> Get(const std::string& name, T fallback, Parse parse, const std::string& message = {}) {
        std::optional<T> result = fallback;
        const std::vector<const TOccurrence*> all = Occurrences(name);
        for (std::size_t i = FSyntax.CheckEveryOccurrence ? 0 : (all.empty() ? 0 : all.size() - 1);
             i < all.size(); ++i) {
            const auto value = all[i]->Value ? parse(*all[i]->Value) : std::nullopt;
            if (value) {
                if (result) result = *value;
                continue;
            }
            result.reset();
            if (!message.empty()) Fail(all[i]->Index, message);
        }
        return result;
    }

    // Get for commands that look at Error() once, after all their getters.
    template <class T, class Parse>
    T Value(const std::string& name, T fallback, Parse parse, const std::string& message) {
        return Get(name, fallback, parse, message).value_or(fallback);
    }

    // Every value of a repeatable option through parse, in order; a failing one is left out, as for Get.
    template <class T, class Parse>
    std::vector<T> Every(const std::string& name, Parse parse, const std::string& message) {
        std::vector<T> values;
        for (const TOccurrence* o : Occurrences(name)) {
            if (const auto v = o->Value ? parse(*o->Value) : std::nullopt)
                values.push_back(*v);
            else
                Fail(o->Index, message);
        }
        return values;
    }

private:
    struct TOccurrence {
        std::string Name;
        std::optional<std::string> Value;
        std::size_t Index;
    };
    [[nodiscard]] std::vector<const TOccurrence*> Occurrences(const std::string& name) const;
    void Fail(std::size_t index, const std::string& message);

    TCliSyntax FSyntax;
    std::vector<TOccurrence> FOptions;
    std::vector<std::string> FOperands;
    std::string FError;
    std::size_t FErrorIndex = SIZE_MAX;
};
