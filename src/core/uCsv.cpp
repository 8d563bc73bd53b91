// uCsv: quoting a CSV field.
#include "uCsv.h"

// Looks for a character that forces quoting and otherwise copies the text unchanged; a"b becomes
// "a""b", and empty text stays unquoted.
std::string CsvField(std::string_view text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}
