// TChannelModel: the 32 channels and the ordered channel groups every view derives its rows from.
#pragma once

#include "TChannel.h"
#include "TGroupList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Receives the rows of the Wave view's name column when the channel setup is applied.
class TNameColumnListener {
public:
    virtual ~TNameColumnListener() = default;
    virtual void NameColumnChanged(const std::vector<std::string>& rows) = 0;
};

enum class TGroupMove { Top, Up, Down, Bottom };

class TChannelModel {
public:
    static constexpr int ChannelCount = 32;

    explicit TChannelModel(uint32_t defaultColor = 3389781);

    // Channels (index 0..31).
    [[nodiscard]] const TChannel& Channel(int i) const { return FChannels.at(static_cast<std::size_t>(i)); }
    void SetDescription(int i, const std::string& text) {
        FChannels.at(static_cast<std::size_t>(i)).Description = text;
    }
    void SetEnabled(int i, bool enabled) { FChannels.at(static_cast<std::size_t>(i)).Enabled = enabled; }
    void SetColor(int i, uint32_t color) { FChannels.at(static_cast<std::size_t>(i)).Color = color; }
    // "<n>. <description>", n 1-based.
    [[nodiscard]] std::string ChannelLabel(int i) const;
    [[nodiscard]] int AvailableChannelCount() const { return FAvailableCount; }
    [[nodiscard]] uint32_t DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(uint32_t color) { FDefaultColor = color; }

    // Groups in group-list order.
    [[nodiscard]] int GroupCount() const { return static_cast<int>(FGroups.size()); }
    [[nodiscard]] const TGroupList& Group(int g) const { return FGroups.at(static_cast<std::size_t>(g)); }
    [[nodiscard]] int FindGroup(const std::string& name) const; // case-insensitive, -1 when absent
    [[nodiscard]] int GroupIndexOfId(int id) const;
    // Index in the group list of the group whose member list holds the channel, or -1.
    [[nodiscard]] int GroupOfChannel(int channel) const;
    // A channel's group choice: "<none>" then the group names in creation (or file) order.
    [[nodiscard]] std::vector<std::string> GroupChoices() const;
    [[nodiscard]] int ChoiceIndexOfChannel(int channel) const; // 0 for "<none>"
    [[nodiscard]] int GroupOfChoice(int choice) const;         // group-list index of a choice entry, or -1

    void SetChannelGroup(int channel, int group); // group-list index, or -1 for none
    int NewGroup(const std::string& name);        // returns its group-list index
    void RenameGroup(int group, const std::string& name);
    void RemoveGroup(int group);
    // Moves a group; false (nothing changed) when the move is impossible.
    bool MoveGroup(int group, TGroupMove move);
    void SetGroupRadix(int group, int32_t radix); // at once, bypassing the pending radix

    // The shown group of the channel setup with its pending member order and radix.
    [[nodiscard]] int ShownGroup() const; // group-list index, or -1
    void ShowGroup(int group);            // commits the pending edits of the shown group first
    [[nodiscard]] const std::vector<TGroupMember>& PendingMembers() const { return FPendingMembers; }
    [[nodiscard]] int32_t PendingRadix() const { return FPendingRadix; }
    void SetPendingMembers(std::vector<TGroupMember> members) { FPendingMembers = std::move(members); }
    bool MovePendingMember(int index, TGroupMove move);
    void SetPendingRadix(int32_t radix) { FPendingRadix = radix; }

    // Commits the pending edits and refills the name column.
    void ApplyChannelSetup();
    [[nodiscard]] std::vector<std::string> NameColumnRows() const;
    void SetNameColumnListener(TNameColumnListener* listener) { FListener = listener; }

    void LimitChannels(int count, bool force);

    // Whole-model replacement for readers of stored layouts; the result is shown group 0 (or none).
    void ReplaceAll(const std::vector<TGroupList>& groups,
                    const std::array<TChannel, ChannelCount>& channels);

private:
    void ReloadShownGroup();
    void CommitPending();

    std::array<TChannel, ChannelCount> FChannels;
    std::vector<TGroupList> FGroups;
    std::vector<int> FChoiceOrder; // group ids in the order of the channels' group choice
    int FNextId = 0;
    int FAvailableCount = ChannelCount;
    uint32_t FDefaultColor;
    int FShownId = -1;
    std::vector<TGroupMember> FPendingMembers;
    int32_t FPendingRadix = 3;
    TNameColumnListener* FListener = nullptr;
};
