// TChannelSel: the channel combo boxes of one decoder dialog, their lists and their conflict colouring.
#include "TChannelSel.h"

#include "decoders/uDecChannels.h"

#include <QComboBox>
#include <QObject>

namespace {
// The mark is kept as a dynamic property on the box itself, so IsMarked needs neither an instance
// nor a comparison of colours.
const char* const MarkProperty = "decConflict";
}

TChannelSel::~TChannelSel() {
    // The hooks capture this but have the box as their context, so without the disconnect a box
    // that outlives this object would call into a destroyed one.
    for (auto& h : FHooks)
        QObject::disconnect(h);
}

void TChannelSel::AddComboBox(QComboBox* box) {
    AddComboBox(box, box->currentIndex());
}

void TChannelSel::AddComboBox(QComboBox* box, int remembered) {
    FBoxes.push_back(box);
    // Clearing and filling move the current index; with signals blocked no handler sees the steps
    // between, and CheckConflicts runs once afterwards.
    box->blockSignals(true);
    box->clear();
    for (const auto& entry : DecChannelEntries(FModel))
        box->addItem(QString::fromLatin1(entry.c_str()));
    // In a list of 10 entries a remembered 9 is kept, while 10 selects entry 0.
    box->setCurrentIndex(remembered > box->count() - 1 ? 0 : remembered);
    box->blockSignals(false);
    CheckConflicts();
    FHooks.push_back(
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [this] { CheckConflicts(); }));
}

void TChannelSel::CheckConflicts() {
    FConflict = false;
    std::vector<bool> red(FBoxes.size(), false);
    // Each pair is compared by list position, so three boxes on the same entry all turn red.
    for (std::size_t i = 0; i < FBoxes.size(); ++i)
        for (std::size_t j = i + 1; j < FBoxes.size(); ++j)
            if (FBoxes[i]->currentIndex() == FBoxes[j]->currentIndex()) {
                red[i] = red[j] = true;
                FConflict = true;
            }
    for (std::size_t i = 0; i < FBoxes.size(); ++i) {
        QComboBox* b = FBoxes[i];
        b->setProperty(MarkProperty, bool(red[i]));
        // Starting from the parent's palette is what removes the red of an earlier conflict.
        QPalette p = b->parentWidget() ? b->parentWidget()->palette() : QPalette();
        if (red[i]) {
            p.setColor(QPalette::Base, Qt::red);
            p.setColor(QPalette::Button, Qt::red);
        }
        b->setPalette(p);
    }
}

int TChannelSel::ChannelOf(const QComboBox* box) const {
    return DecChannelOfIndex(FModel, box->currentIndex());
}

bool TChannelSel::IsMarked(const QComboBox* box) {
    return box->property(MarkProperty).toBool();
}
