// uPluginSetup: channel names matched loosely, option values in the types the library takes.
#include "uPluginSetup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace {
// Lower case letters and digits alone: "/CS" and "CS#" are both "cs".
std::string Plain(const std::string& name) {
    // What is left can be empty, as for a name such as "#", so callers have to expect that.
    std::string s;
    // The unsigned char matters: std::isalnum and std::tolower are undefined for the negative
    // values a plain char can hold beyond ASCII.
    for (const unsigned char c : name)
        if (std::isalnum(c)) s += char(std::tolower(c));
    return s;
}

// Our usual names of lines the decoders call otherwise.
std::string Usual(const std::string& plain) {
    // The keys are compared with text that Plain has already reduced, so a new pair must be
    // written in lower-case letters and digits.
    static const std::pair<const char*, const char*> synonyms[] = {
        {"sclk", "clk"}, {"sck", "clk"}, {"txd", "tx"}, {"rxd", "rx"}, {"ss", "cs"}, {"nss", "cs"}};
    for (const auto& [ours, theirs] : synonyms)
        if (plain == ours) return theirs;
    return plain;
}

// Succeeds only when the number uses up the whole text: "9600x" stops the parse at the x and is
// refused, as are an empty text, a leading blank and a value beyond T's range.
template <class T> bool WholeText(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// Only text is reduced, so word must already be plain; "obj-dump" then matches "objdump".
bool Contains(const std::string& text, const char* word) {
    return Plain(text).find(word) != std::string::npos;
}
} // namespace

std::vector<int> PresetPluginChannels(const TPluginDecoder& decoder,
                                      const std::vector<std::string>& ourNames) {
    std::vector<int> preset(decoder.Channels.size(), -1);
    std::vector<bool> taken(ourNames.size(), false);
    for (std::size_t c = 0; c < decoder.Channels.size(); ++c) {
        const std::string id = Plain(decoder.Channels[c].Id), name = Plain(decoder.Channels[c].Name);
        // The first free name that matches wins, and the loop ends as soon as preset[c] is set.
        for (std::size_t i = 0; i < ourNames.size() && preset[c] < 0; ++i) {
            const std::string ours = Usual(Plain(ourNames[i]));
            // A name without letters or digits is skipped, or it would match a channel whose own
            // name reduces to nothing.
            if (taken[i] || ours.empty() || (ours != id && ours != name)) continue;
            preset[c] = int(i);
            taken[i] = true;
        }
    }
    return preset;
}

std::string CheckPluginOption(const TPluginDecoder& decoder, const TPluginOption& option,
                              const std::string& value) {
    const std::string what = "option " + option.Id + " of " + decoder.Id + " takes ";
    // A listed value still goes on to the type checks below; the list only narrows what is taken.
    if (!option.Values.empty() &&
        std::find(option.Values.begin(), option.Values.end(), value) == option.Values.end()) {
        std::string values;
        for (const auto& v : option.Values)
            values += (values.empty() ? "" : "|") + v;
        return what + values;
    }
    int64_t n = 0;
    double x = 0;
    if (option.Type == TPluginOptionType::Int && !WholeText(value, n)) return what + "a whole number";
    if (option.Type == TPluginOptionType::Float && !WholeText(value, x)) return what + "a number";
    return {};
}

bool PluginOptionNamesProgram(const TPluginOption& option, const std::string& value) {
    // The slash is looked for before the type and the list are considered, so it counts even for a
    // value the option lists.
    if (value.find('/') != std::string::npos) return true;
    // From here on only free text is judged by its words; numbers and fixed choices cannot name a
    // program.
    if (option.Type != TPluginOptionType::Text || !option.Values.empty()) return false;
    for (const char* word :
         {"objdump", "program", "command", "executable", "path", "file", "directory", "folder"})
        if (Contains(option.Id, word) || Contains(option.Description, word)) return true;
    return false;
}

std::string BuildPluginStackEntry(const TPluginDecoder& decoder, const TPluginEntrySetup& setup,
                                  TPluginStackEntry& entry) {
    // The entry is emptied first and filled as the checks go, so after a returned reason it may
    // hold part of the settings and must not be run.
    entry = {decoder.Id, {}};
    for (std::size_t c = 0; c < decoder.Channels.size(); ++c) {
        const TPluginChannel& ch = decoder.Channels[c];
        // A setup with fewer channels than the decoder counts as unassigned for the rest, which is
        // an error only where the channel is required.
        const int ours = c < setup.Channels.size() ? setup.Channels[c] : -1;
        if (ours < 0 || ours > 31) {
            if (ch.Required) return decoder.Id + " needs its channel " + ch.Name;
            continue;
        }
        entry.Settings.emplace_back(ch.Id, std::to_string(ours));
    }
    for (std::size_t o = 0; o < decoder.Options.size(); ++o) {
        const TPluginOption& option = decoder.Options[o];
        // Options beyond the end of the setup fall back to the default, which passes the same
        // check as a chosen value.
        const std::string& value = o < setup.Options.size() ? setup.Options[o] : option.Default;
        if (std::string e = CheckPluginOption(decoder, option, value); !e.empty()) return e;
        // The decoder's own default is left to the decoder: it may be of a type the text form does not keep.
        if (value != option.Default) entry.Settings.emplace_back(option.Id, value);
    }
    return {};
}
