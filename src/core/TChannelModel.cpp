// TChannelModel: group operations, pending edits of the shown group and the name column.
#include "TChannelModel.h"

#include <algorithm>

namespace {
// Folds only the ASCII letters a to z, so "Bus" equals "BUS", while bytes outside that range, such
// as those of UTF-8 letters, must match exactly.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
               return up(x) == up(y);
           });
}

template <class T> bool MoveInVector(std::vector<T>& v, int index, TGroupMove move) {
    const int n = static_cast<int>(v.size());
    if (index < 0 || index >= n) return false;
    int to = index;
    switch (move) {
    case TGroupMove::Top:
        to = 0;
        break;
    case TGroupMove::Up:
        to = index - 1;
        break;
    case TGroupMove::Down:
        to = index + 1;
        break;
    case TGroupMove::Bottom:
        to = n - 1;
        break;
    }
    // Up on the first item gives -1 and Down on the last gives n, and both are refused here. Top
    // on the first item passes and returns true with the order unchanged.
    if (to < 0 || to >= n) return false;
    T item = std::move(v[static_cast<std::size_t>(index)]);
    v.erase(v.begin() + index);
    // The target index counts positions after the erase. Down on index 0 of A, B, C leaves B, C,
    // and inserting at 1 gives B, A, C; Bottom inserts at n - 1, which is then the end.
    v.insert(v.begin() + to, std::move(item));
    return true;
}
} // namespace

TChannelModel::TChannelModel(uint32_t defaultColor) : FDefaultColor(defaultColor) {
    for (int i = 0; i < ChannelCount; ++i) {
        auto& c = FChannels[static_cast<std::size_t>(i)];
        c.Enabled = i < 16;
        c.Color = defaultColor;
    }
}

std::string TChannelModel::ChannelLabel(int i) const {
    return std::to_string(i + 1) + ". " + Channel(i).Description;
}

// Names need not be unique, as NewGroup and RenameGroup don't check them; the first match in list
// order wins.
int TChannelModel::FindGroup(const std::string& name) const {
    for (int g = 0; g < GroupCount(); ++g)
        if (SameText(FGroups[static_cast<std::size_t>(g)].Name, name)) return g;
    return -1;
}

// Channels, the choice order and the shown group hold ids, because MoveGroup and RemoveGroup shift
// list indexes while an id stays with its group.
int TChannelModel::GroupIndexOfId(int id) const {
    for (int g = 0; g < GroupCount(); ++g)
        if (FGroups[static_cast<std::size_t>(g)].Id == id) return g;
    return -1;
}

// Searches the member lists, not GroupId; the two can differ after LimitChannels without force.
int TChannelModel::GroupOfChannel(int channel) const {
    for (int g = 0; g < GroupCount(); ++g)
        if (FGroups[static_cast<std::size_t>(g)].IndexOfChannel(channel) >= 0) return g;
    return -1;
}

// Every id in FChoiceOrder must have a group, or Group would throw on index -1; NewGroup,
// RemoveGroup and ReplaceAll therefore change both lists together.
std::vector<std::string> TChannelModel::GroupChoices() const {
    std::vector<std::string> names{"<none>"};
    for (const int id : FChoiceOrder)
        names.push_back(Group(GroupIndexOfId(id)).Name);
    return names;
}

int TChannelModel::ChoiceIndexOfChannel(int channel) const {
    const int id = Channel(channel).GroupId;
    const auto it = std::find(FChoiceOrder.begin(), FChoiceOrder.end(), id);
    return it == FChoiceOrder.end() ? 0 : static_cast<int>(it - FChoiceOrder.begin()) + 1;
}

int TChannelModel::GroupOfChoice(int choice) const {
    if (choice < 1 || choice > static_cast<int>(FChoiceOrder.size())) return -1;
    return GroupIndexOfId(FChoiceOrder[static_cast<std::size_t>(choice - 1)]);
}

// The channel leaves every group before it joins one, so it ends up in at most one member list.
// When no group was shown, the first one becomes shown.
void TChannelModel::SetChannelGroup(int channel, int group) {
    auto& ch = FChannels.at(static_cast<std::size_t>(channel));
    for (auto& g : FGroups)
        g.RemoveChannel(channel);
    ch.GroupId = -1;
    if (group >= 0 && group < GroupCount()) {
        auto& g = FGroups[static_cast<std::size_t>(group)];
        g.AddMember(channel);
        ch.GroupId = g.Id;
    }
    // The shown group's pending order is dropped; its pending radix stays a pending choice.
    const bool newlyShown = ShownGroup() < 0 && !FGroups.empty();
    if (newlyShown) FShownId = FGroups.front().Id;
    ReloadShownGroup();
    // Without this, the next CommitPending would write a radix left from earlier into the group
    // that has just become shown.
    if (newlyShown) FPendingRadix = FGroups.front().Radix;
}

int TChannelModel::NewGroup(const std::string& name) {
    FGroups.emplace_back(name, FNextId++);
    FChoiceOrder.push_back(FGroups.back().Id);
    return GroupCount() - 1;
}

void TChannelModel::RenameGroup(int group, const std::string& name) {
    FGroups.at(static_cast<std::size_t>(group)).Name = name;
}

// The pending edits of a removed shown group go with it, and the first remaining group takes its
// place.
void TChannelModel::RemoveGroup(int group) {
    const int id = FGroups.at(static_cast<std::size_t>(group)).Id;
    for (auto& c : FChannels)
        if (c.GroupId == id) c.GroupId = -1;
    std::erase(FChoiceOrder, id);
    FGroups.erase(FGroups.begin() + group);
    if (FShownId == id) {
        FShownId = FGroups.empty() ? -1 : FGroups.front().Id;
        ReloadShownGroup();
        if (FShownId >= 0) FPendingRadix = Group(ShownGroup()).Radix;
    }
}

bool TChannelModel::MoveGroup(int group, TGroupMove move) {
    return MoveInVector(FGroups, group, move);
}

bool TChannelModel::MovePendingMember(int index, TGroupMove move) {
    return MoveInVector(FPendingMembers, index, move);
}

void TChannelModel::SetGroupRadix(int group, int32_t radix) {
    FGroups.at(static_cast<std::size_t>(group)).Radix = radix;
}

int TChannelModel::ShownGroup() const {
    return FShownId < 0 ? -1 : GroupIndexOfId(FShownId);
}

void TChannelModel::CommitPending() {
    const int shown = ShownGroup();
    if (shown < 0) return;
    auto& g = FGroups[static_cast<std::size_t>(shown)];
    g.Members = FPendingMembers;
    g.Radix = FPendingRadix;
}

// The commit comes first, while FShownId still names the old group. An index out of range shows no
// group.
void TChannelModel::ShowGroup(int group) {
    CommitPending();
    FShownId = (group >= 0 && group < GroupCount()) ? Group(group).Id : -1;
    ReloadShownGroup();
    if (FShownId >= 0) FPendingRadix = Group(ShownGroup()).Radix;
}

// Reloads the members only; callers that switch to another group load the radix themselves, since
// SetChannelGroup must keep the pending one.
void TChannelModel::ReloadShownGroup() {
    const int shown = ShownGroup();
    if (shown < 0) {
        FShownId = -1;
        FPendingMembers.clear();
        return;
    }
    FPendingMembers = Group(shown).Members;
}

std::vector<std::string> TChannelModel::NameColumnRows() const {
    std::vector<std::string> rows;
    uint32_t grouped = 0;
    for (const auto& g : FGroups) {
        if (g.Members.empty()) continue;
        rows.push_back(g.Name);
        grouped |= g.Mask();
    }
    for (int i = 0; i < ChannelCount; ++i) {
        const auto& c = Channel(i);
        if (!(grouped & (1u << i)) && c.Enabled && c.Available) rows.push_back(ChannelLabel(i));
    }
    // ReplaceAll accepts groups that share a channel, so the rows can outnumber the channels; the
    // cut drops ungrouped channels first, as they come last.
    if (rows.size() > ChannelCount) rows.resize(ChannelCount);
    return rows;
}

void TChannelModel::ApplyChannelSetup() {
    // The rows come from the groups' own members, so pending edits must be stored before they are
    // built.
    CommitPending();
    if (FListener) FListener->NameColumnChanged(NameColumnRows());
}

void TChannelModel::LimitChannels(int count, bool force) {
    if (count == FAvailableCount && !force) return;
    for (int i = 0; i < ChannelCount; ++i) {
        auto& c = FChannels[static_cast<std::size_t>(i)];
        c.Available = i < count;
        if (c.Available) continue;
        // Without force an unavailable channel keeps its member entry while its choice shows "<none>".
        if (force) SetChannelGroup(i, -1);
        c.GroupId = -1;
    }
    FAvailableCount = count;
}

// Ids and GroupIds passed in are ignored: groups get fresh ids, and GroupId is rebuilt from the
// members. A channel listed in two groups gets the later one's id.
void TChannelModel::ReplaceAll(const std::vector<TGroupList>& groups,
                               const std::array<TChannel, ChannelCount>& channels) {
    FGroups.clear();
    FChoiceOrder.clear();
    FChannels = channels;
    for (auto& c : FChannels)
        c.GroupId = -1;
    for (const auto& source : groups) {
        TGroupList g = source;
        g.Id = FNextId++;
        for (const auto& m : g.Members)
            if (m.Channel >= 0) FChannels[static_cast<std::size_t>(m.Channel)].GroupId = g.Id;
        FGroups.push_back(std::move(g));
        FChoiceOrder.push_back(FGroups.back().Id);
    }
    // Availability follows this model's current limit, not the flags in the channels passed in.
    for (int i = 0; i < ChannelCount; ++i)
        FChannels[static_cast<std::size_t>(i)].Available = i < FAvailableCount;
    // Set directly rather than through ShowGroup, so pending edits of the old groups are dropped
    // and not committed.
    FShownId = FGroups.empty() ? -1 : FGroups.front().Id;
    ReloadShownGroup();
    if (FShownId >= 0) FPendingRadix = Group(0).Radix;
}
