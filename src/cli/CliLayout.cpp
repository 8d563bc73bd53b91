// qubrix-cli layout: the groups and the 32 channels of a layout file.
#include "uCli.h"

#include "TCliArgs.h"
#include "core/TChannelModel.h"
#include "core/TGroupList.h"
#include "files/uLayoutFile.h"

#include <cstdio>
#include <ostream>

namespace {
// Prints a layout file as text: its path, the number of groups, a line for each group with its
// members, then a line for each channel. CliLayout checks the arguments first, loads the file into
// a fresh model and reads what it prints back from that model, so nothing is written to out unless
// the load succeeded. The model counts groups, members and channels from 0 and the text counts
// them from 1.
std::string RadixName(int32_t radix) {
    const std::string name = TGroupList::RadixName(radix);
    return name.empty() ? "unknown" : name;
}
} // namespace

int CliLayout(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const TCliArgs a(args, {.OptionPrefix = "--",
                            .UnknownOption = [](const std::string& o) { return "unknown option " + o; }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    if (a.Operands().size() != 1) return CliUsageError(err, "layout takes exactly one FILE");
    const std::string& path = a.Operands()[0];
    TChannelModel model; // all 32 channels available, so the file is shown as it is
    if (const int r = CliLoadLayout(model, path, err); r != CliOk) return r;
    out << "file: " << path << "\n";
    out << "groups: " << model.GroupCount() << "\n";
    for (int g = 0; g < model.GroupCount(); ++g) {
        const auto& group = model.Group(g);
        out << "group " << g + 1 << ": " << group.Name << " (" << RadixName(group.Radix) << ")";
        out << "; members, least significant first:";
        if (group.Members.empty()) out << " none";
        for (const auto& m : group.Members)
            out << " " << m.Channel + 1;
        out << "\n";
    }
    out << "channels:\n";
    for (int i = 0; i < TChannelModel::ChannelCount; ++i) {
        const auto& c = model.Channel(i);
        // Sixteen bytes hold "0x", up to eight hex digits and the terminating NUL, so a value
        // wider than the six padded digits still fits.
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", c.Color);
        const int g = model.GroupOfChannel(i);
        out << "  " << i + 1 << ". " << c.Description << " (" << (c.Enabled ? "enabled" : "disabled")
            << ", colour " << colour << (g >= 0 ? ", group " + model.Group(g).Name : std::string()) << ")\n";
    }
    return CliOk;
}
