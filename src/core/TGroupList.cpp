// TGroupList: member entries and their channel numbers.
#include "TGroupList.h"

#include <algorithm>

// Converts between channel numbers and entry texts, and searches a group's members by channel.
// Texts count from 1 and the code from 0, so channel 4 is written "5. channel" and read back as 4.
// A text that names no channel stays a member with channel -1.
std::string TGroupList::MemberText(int channel) {
    return std::to_string(channel + 1) + ". channel";
}

int TGroupList::ChannelOfText(const std::string& text) {
    const std::string number = text.substr(0, text.find('.'));
    // Without a "." the whole text is taken as the number. Two digits at most also keep n from
    // overflowing.
    if (number.empty() || number.size() > 2) return -1;
    int n = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return (n >= 1 && n <= 32) ? n - 1 : -1;
}

int TGroupList::IndexOfChannel(int channel) const {
    for (std::size_t i = 0; i < Members.size(); ++i)
        if (Members[i].Channel == channel) return static_cast<int>(i);
    return -1;
}

bool TGroupList::RemoveChannel(int channel) {
    const auto before = Members.size();
    std::erase_if(Members, [channel](const TGroupMember& m) { return m.Channel == channel; });
    return Members.size() != before;
}

uint32_t TGroupList::Mask() const {
    uint32_t m = 0;
    // Entries with channel -1 are skipped, as a shift by a negative count is undefined.
    for (const auto& e : Members)
        if (e.Channel >= 0) m |= 1u << e.Channel;
    return m;
}

std::string TGroupList::RadixName(int32_t radix) {
    static constexpr const char* Names[] = {"binary", "octal", "decimal", "hexadecimal"};
    return (radix >= 0 && radix <= 3) ? Names[radix] : "";
}
