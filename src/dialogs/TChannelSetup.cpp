// TChannelSetup: group list and member list actions of the channel setup dialog.
#include "TChannelSetup.h"

#include "core/TMessages.h"

namespace {
// The place an item reaches by a move, or -1 when the move is impossible.
int MovedIndex(int index, int count, TGroupMove move) {
    if (index < 0 || index >= count) return -1;
    switch (move) {
    case TGroupMove::Top:
        // Top and Bottom may give back the index itself, for instance Bottom at index 2 of 3; the
        // callers then neither move nor beep. Up from 0 and Down from 2 of 3 give -1, which makes
        // them beep.
        return 0;
    case TGroupMove::Up:
        return index > 0 ? index - 1 : -1;
    case TGroupMove::Down:
        return index + 1 < count ? index + 1 : -1;
    case TGroupMove::Bottom:
        return count - 1;
    }
    return -1;
}
} // namespace

void TChannelSetup::Opened() {
    // Drops a selection beyond the present group count, so that the radix step below treats it as
    // none.
    if (FSelected >= FModel.GroupCount()) FSelected = -1;
    const int shown = FModel.ShownGroup();
    // The stored radix may have been changed from the Wave view's "Base" menu meanwhile.
    if (FSelected >= 0 && shown >= 0) FModel.SetPendingRadix(FModel.Group(shown).Radix);
}

void TChannelSetup::ClickGroup(int group) {
    if (group < 0 || group >= FModel.GroupCount()) return;
    FModel.ShowGroup(group);
    FSelected = group;
    // The member index counted within the group shown before, so it means nothing for the new one.
    FSelectedMember = -1;
}

void TChannelSetup::ChooseGroup(int channel, int choice) {
    // The choice is a position in the combo box, not a group index; the model translates it first.
    FModel.SetChannelGroup(channel, FModel.GroupOfChoice(choice));
    FSelectedMember = -1;
}

bool TChannelSetup::EnsureSelection() {
    if (FSelected >= 0 && FSelected < FModel.GroupCount()) return true;
    if (FModel.GroupCount() == 0) {
        FMessages.Beep();
        return false;
    }
    FSelected = 0;
    return true;
}

void TChannelSetup::NewGroup(const TAskName& ask) {
    std::string name;
    if (!ask("New group", name)) return;
    if (name.empty()) {
        FMessages.Error(ErrorCaption, NewEmptyText);
        return;
    }
    if (FModel.FindGroup(name) >= 0) {
        FMessages.Error(ErrorCaption, NewSameText);
        return;
    }
    FModel.NewGroup(name);
}

void TChannelSetup::RenameGroup(const TAskName& ask) {
    if (!EnsureSelection()) return;
    // A copy, so the dialog's edits reach the model only after the checks below have passed.
    std::string name = FModel.Group(FSelected).Name;
    if (!ask("Rename group", name)) return;
    if (name.empty()) {
        FMessages.Error(ErrorCaption, RenameEmptyText);
        return;
    }
    const int other = FModel.FindGroup(name);
    // Finding the selected group itself is no clash: confirming the unchanged name passes.
    if (other >= 0 && other != FSelected) {
        FMessages.Error(ErrorCaption, RenameSameText);
        return;
    }
    FModel.RenameGroup(FSelected, name);
}

void TChannelSetup::RemoveGroup() {
    if (!EnsureSelection()) return;
    // This reference points into the model, so it must not be used after RemoveGroup below.
    const std::string& name = FModel.Group(FSelected).Name;
    if (!FMessages.Ask("Remove group", "Do you wish to remove the group \"" + name + "\"?")) return;
    // Asked before the removal, because group indices can differ afterwards.
    const bool wasShown = FModel.ShownGroup() == FSelected;
    FModel.RemoveGroup(FSelected);
    FSelected = -1;
    if (wasShown) FSelectedMember = -1;
}

void TChannelSetup::MoveGroup(TGroupMove move) {
    // Unlike rename and remove, a move does not fall back to the first group; without a selection
    // it only beeps.
    if (FModel.GroupCount() == 0 || FSelected < 0 || FSelected >= FModel.GroupCount()) {
        FMessages.Beep();
        return;
    }
    const int to = MovedIndex(FSelected, FModel.GroupCount(), move);
    if (to < 0) {
        FMessages.Beep();
        return;
    }
    // The model gets the old index, and the selection follows the group only when the model
    // reports success.
    if (to != FSelected && FModel.MoveGroup(FSelected, move)) FSelected = to;
}

void TChannelSetup::MoveMember(TGroupMove move) {
    const int count = static_cast<int>(FModel.PendingMembers().size());
    if (count == 0 || FSelectedMember < 0 || FSelectedMember >= count) {
        FMessages.Beep();
        return;
    }
    const int to = MovedIndex(FSelectedMember, count, move);
    if (to < 0) {
        FMessages.Beep();
        return;
    }
    // Same rule as for groups, but on the pending order; the selection stays on the member that
    // moved.
    if (to != FSelectedMember && FModel.MovePendingMember(FSelectedMember, move)) FSelectedMember = to;
}

std::string TChannelSetup::GroupBoxCaption() const {
    const int shown = FModel.ShownGroup();
    return shown < 0 ? std::string(" Group: ") : " Group: " + FModel.Group(shown).Name + " ";
}
