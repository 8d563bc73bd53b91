// TChannelSetup: the channel setup dialog's actions on the channel model, with their messages and beeps.
#pragma once

#include "core/TChannelModel.h"

#include <functional>
#include <string>

class TMessages;

class TChannelSetup {
public:
    // Shows the group-name dialog with caption and name; true and the edited name on OK.
    using TAskName = std::function<bool(const std::string& caption, std::string& name)>;

    static constexpr const char* ErrorCaption = "Error";
    static constexpr const char* NewEmptyText = "Cannot create group without name. Please type some name.";
    static constexpr const char* NewSameText =
        "Cannot create two groups with the same name. Please type new name of a group.";
    static constexpr const char* RenameEmptyText =
        "Cannot rename group name to empty. Please type some name.";
    static constexpr const char* RenameSameText =
        "Cannot rename group, the name you typed is already in use.Please type another name of the group.";

    TChannelSetup(TChannelModel& model, TMessages& messages) : FModel(model), FMessages(messages) {}

    [[nodiscard]] TChannelModel& Model() { return FModel; }
    [[nodiscard]] const TChannelModel& Model() const { return FModel; }

    // The dialog is shown: the radix box takes the shown group's stored radix when a group is selected.
    void Opened();

    // The group list's selection (group-list index or -1); it need not be the shown group.
    [[nodiscard]] int Selected() const { return FSelected; }
    void SetSelected(int group) { FSelected = (group >= 0 && group < FModel.GroupCount()) ? group : -1; }
    // A click in the group list: commits the pending edits and shows the clicked group.
    void ClickGroup(int group);
    // A choice in a channel's group list (0 "<none>", then the choice entries).
    void ChooseGroup(int channel, int choice);

    void NewGroup(const TAskName& ask);
    void RenameGroup(const TAskName& ask);
    void RemoveGroup();
    void MoveGroup(TGroupMove move);

    // The member list's selection in the pending order (-1 none).
    [[nodiscard]] int SelectedMember() const { return FSelectedMember; }
    void SelectMember(int index) { FSelectedMember = index; }
    void MoveMember(TGroupMove move);
    void SetRadix(int32_t radix) { FModel.SetPendingRadix(radix); }

    // " Group: " and the shown group's name with one blank, or " Group: " alone.
    [[nodiscard]] std::string GroupBoxCaption() const;

private:
    // No selection: beep without groups (false), else the first group becomes selected.
    bool EnsureSelection();

    TChannelModel& FModel;
    TMessages& FMessages;
    int FSelected = -1;
    int FSelectedMember = -1;
};
