// TChannelSel: the channel combo boxes of one decoder dialog, their lists and their conflict colouring.
#pragma once

#include <QMetaObject>
#include <vector>

class QComboBox;
class TChannelModel;

class TChannelSel {
public:
    explicit TChannelSel(const TChannelModel& model) : FModel(model) {}
    TChannelSel(const TChannelSel&) = delete;
    TChannelSel& operator=(const TChannelSel&) = delete;
    ~TChannelSel(); // unhooks every box

    // Registers and fills box, selecting remembered again (entry 0 when it lies beyond the list).
    void AddComboBox(QComboBox* box, int remembered);
    void AddComboBox(QComboBox* box);
    // Paints boxes that share an entry red and sets Conflict.
    void CheckConflicts();
    // Channel 0..31 that box selects now, or -1.
    [[nodiscard]] int ChannelOf(const QComboBox* box) const;
    [[nodiscard]] bool Conflict() const { return FConflict; }
    [[nodiscard]] static bool IsMarked(const QComboBox* box);

private:
    const TChannelModel& FModel;
    std::vector<QComboBox*> FBoxes;
    std::vector<QMetaObject::Connection> FHooks;
    bool FConflict = false;
};
