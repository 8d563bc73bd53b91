// qubrix-cli decoders: our own decoders and, with the plugin, sigrok's; one decoder's metadata in full.
#include "uCli.h"

#include "core/TDecoderPlugin.h"
#include "decoders/TDecoderInfo.h"

#include <ostream>

namespace {
// The separator depends on whether the result is still empty, not on the word's position, so
// leading empty words leave no mark: "" and "a" give "a".
std::string Joined(const std::vector<std::string>& words, const char* separator) {
    std::string s;
    for (const auto& w : words)
        s += (s.empty() ? "" : separator) + w;
    return s;
}

// Options print as "(default X; a|b)", the part after the semicolon only when the option has fixed
// values.
void PrintDetails(std::ostream& out, const TPluginDecoder& d) {
    out << "sigrok:" << d.Id << "  " << d.LongName << "\n"
        << "  " << d.Description << "\n"
        << "  licence: " << d.Licence << "\n"
        << "  inputs: " << Joined(d.Inputs, ", ") << "\n"
        << "  outputs: " << Joined(d.Outputs, ", ") << "\n";
    for (const auto& c : d.Channels)
        out << "  channel " << c.Id << (c.Required ? "" : " (optional)") << ": " << c.Name << ", "
            << c.Description << "\n";
    for (const auto& o : d.Options) {
        out << "  option " << o.Id << ": " << o.Description << " (default " << o.Default;
        if (!o.Values.empty()) out << "; " << Joined(o.Values, "|");
        out << ")\n";
    }
    for (const auto& c : d.Classes)
        out << "  class " << c.Id << ": " << c.Description << "\n";
    for (const auto& r : d.Rows) {
        std::vector<std::string> classes;
        // Rows refer to classes by index; one outside the class list is skipped so that it cannot
        // read past the end.
        for (const int c : r.Classes)
            if (c >= 0 && std::size_t(c) < d.Classes.size()) classes.push_back(d.Classes[std::size_t(c)].Id);
        out << "  row " << r.Id << ": " << r.Description << " (" << Joined(classes, ", ") << ")\n";
    }
}
} // namespace

// With a name, a plugin that cannot be used is a failure. Without one it is only a remark in the
// listing, since the program's own decoders can still be shown.
int CliDecoders(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1) return CliUsageError(err, "decoders takes at most one decoder");
    TDecoderPlugin& plugin = TDecoderPlugin::Instance();
    if (args.size() == 1) {
        const std::string& name = args[0];
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (name.rfind("sigrok:", 0) != 0) return CliUsageError(err, "decoders shows sigrok:ID in full");
        if (!plugin.Available()) {
            err << "qubrix-cli: " << plugin.Problem() << "\n";
            return CliDecoderFailure;
        }
        std::string why;
        // 7 is the length of "sigrok:"; what follows is the decoder's id.
        const TPluginDecoder* d = plugin.Find(name.substr(7), &why);
        if (!d) {
            // The exit code depends on the wording of Find's reason: one that starts with
            // "unknown" counts as a usage error, another as a decoder failure. Changing that
            // wording changes the code returned.
            if (why.rfind("unknown", 0) == 0) return CliUsageError(err, why);
            err << "qubrix-cli: " << why << "\n";
            return CliDecoderFailure;
        }
        PrintDetails(out, *d);
        return CliOk;
    }
    out << "Qubrix decoders:\n";
    for (const auto& d : Decoders())
        out << "  " << d.CliName << "  " << d.DialogCaption << "\n";
    // An empty decoder list is treated like a missing plugin: the problem text is printed and the
    // command still succeeds.
    if (!plugin.Available() || plugin.Decoders().empty()) {
        out << "sigrok decoders: " << plugin.Problem() << "\n";
        return CliOk;
    }
    out << "sigrok decoders:\n";
    for (const auto& d : plugin.Decoders())
        out << "  sigrok:" << d.Id << "  " << d.LongName << ": " << d.Description << "\n";
    return CliOk;
}
