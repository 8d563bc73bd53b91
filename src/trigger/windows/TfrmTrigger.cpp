// TfrmTrigger: layout and event handlers of the trigger dialog; the rules live in TTriggerSetup.
#include "TfrmTrigger.h"

#include "TfrmChannelList.h"
#include "core/TChannelModel.h"
#include "core/TDisplayList.h"
#include "qtsupport/uDialogButtons.h"
#include "qtsupport/uQtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds the three pages of the trigger dialog and passes data between the widgets and FSetup.
// Each opening runs FormShow, which loads FSetup from the stored record and then fills the
// widgets. A click or an Enter in a group value changes FSetup first, and the Show methods then
// redraw from it. FUpdating is set while widgets are filled by code, so their change handlers do
// not write back. Nothing reaches the stored record before btnOKClick collects the remaining
// fields and calls Store.
constexpr int ButtonSize = 22;
// Column widths of the Groups page.
constexpr int NameWidth = 144, BaseWidth = 90, ValueWidth = 100, ViewWidth = 44;

// The picture of a condition column: a high line, a low line, low then high, high then low.
QPixmap ConditionPicture(int column, const QColor& color) {
    // The pixmap has twice the logical size, 32 by 28 pixels for 16 by 14 units, so the lines stay
    // sharp on dense screens. The ratio is set before the painter starts, which lets the
    // coordinates below stay in logical units.
    const qreal dpr = 2.0;
    QPixmap pm(QSize(16, 14) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so it must be filled before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(color, 1.5));
    const qreal top = 2, bottom = 12, left = 1, right = 15, mid = 8;
    switch (column) {
    case ColHigh:
        p.drawLine(QPointF(left, top), QPointF(right, top));
        break;
    case ColLow:
        p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        break;
    case ColRising:
        p.drawPolyline(QPolygonF({{left, bottom}, {mid, bottom}, {mid, top}, {right, top}}));
        break;
    case ColFalling:
        p.drawPolyline(QPolygonF({{left, top}, {mid, top}, {mid, bottom}, {right, bottom}}));
        break;
    default:
        break;
    }
    return pm;
}

QLabel* Head(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// A channel list passed in is used as it is; without one the dialog creates its own as a child,
// which is then destroyed with it. The pages must be built before the loop at the end, which uses
// the widgets they store in FEnabled and FConditions.
TfrmTrigger::TfrmTrigger(TChannelModel& model, TfrmChannelList* channelList, QWidget* parent)
    : QDialog(parent), FModel(model), FChannelList(channelList ? channelList : new TfrmChannelList(this)) {
    setObjectName("frmTrigger");
    setWindowTitle("Trigger Setup");

    FPages = new QTabWidget(this);
    FPages->setObjectName("pcTrigger");
    auto* channels = new QWidget;
    channels->setObjectName("tsChannels");
    FGroupsPage = new QWidget;
    FGroupsPage->setObjectName("tsGroups");
    auto* advanced = new QWidget;
    advanced->setObjectName("tsAdvanced");
    BuildChannelsPage(channels);

    // Groups page: column heads over a scrolling area of rows rebuilt at each opening.
    auto* groupsLayout = new QVBoxLayout(FGroupsPage);
    // The heads use the rows' own widths, so they stand over their columns.
    auto* heads = new QHBoxLayout;
    // The 5 repeats the left margin of the rows in BuildGroupRows and the 1 stands for the frame
    // of the scroll area. Change them together or the heads shift away from their columns.
    heads->setContentsMargins(5 + 1, 0, 0, 0);
    const std::pair<const char*, int> headCols[] = {
        {"Group Name", NameWidth}, {"Base", BaseWidth}, {"Trigger Value", ValueWidth}, {"Info", ViewWidth}};
    for (const auto& [text, width] : headCols) {
        auto* h = Head(text, FGroupsPage);
        h->setFixedWidth(width);
        heads->addWidget(h);
    }
    heads->addStretch();
    groupsLayout->addLayout(heads);
    auto* scroll = new QScrollArea(FGroupsPage);
    scroll->setObjectName("sbGroups");
    scroll->setWidgetResizable(true);
    FGroupRowsHost = new QWidget;
    FGroupRowsLayout = new QVBoxLayout(FGroupRowsHost);
    FGroupRowsLayout->setContentsMargins(0, 0, 0, 0);
    FGroupRowsLayout->setSpacing(2);
    // This stretch stays the last item: BuildGroupRows inserts its rows before it, so a few rows
    // gather at the top instead of spreading over the height.
    FGroupRowsLayout->addStretch();
    scroll->setWidget(FGroupRowsHost);
    groupsLayout->addWidget(scroll);

    BuildAdvancedPage(advanced);
    FPages->addTab(channels, "Channels");
    FPages->addTab(FGroupsPage, "Groups");
    FPages->addTab(advanced, "Advanced");

    auto* buttons = OkCancelRow(this, &TfrmTrigger::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addLayout(buttons);

    // On creation: every box cleared, the first condition in each row, the first size entry.
    for (int r = 0; r < TTriggerSetup::RowCount; ++r) {
        // The boxes and condition buttons are connected through clicked, which setChecked does not
        // emit, so this leaves FSetup alone.
        FEnabled[static_cast<std::size_t>(r)]->setChecked(false);
        FConditions[static_cast<std::size_t>(r)][ColHigh]->setChecked(true);
    }
    FSize->setCurrentIndex(0);
}

// The heads take grid row 0, so row r of the setup sits in grid row r + 1. The external row has a
// fixed text in place of the name edit and no jump button, which is why FNames and FJumps hold
// channel rows only.
void TfrmTrigger::BuildChannelsPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    grid->addWidget(Head("No.", page), 0, 0);
    grid->addWidget(Head("Group", page), 0, 1);
    grid->addWidget(Head("Name", page), 0, 2);
    grid->addWidget(Head("Enabled", page), 0, 3);

    // The four pictures stand over the condition buttons, with the panel's own spacing.
    auto* pictures = new QWidget(page);
    auto* pl = new QHBoxLayout(pictures);
    // Margins and spacing repeat those of the condition panels below, and each label is as wide as
    // a button. A change in one place must be made in the other to keep the pictures over their
    // buttons.
    pl->setContentsMargins(5, 0, 5, 0);
    pl->setSpacing(8);
    for (int c = 0; c < 4; ++c) {
        auto* l = new QLabel(pictures);
        l->setObjectName(QString("imCondition%1").arg(c + 1));
        l->setPixmap(ConditionPicture(c, palette().color(QPalette::WindowText)));
        l->setFixedWidth(ButtonSize);
        l->setAlignment(Qt::AlignCenter);
        pl->addWidget(l);
    }
    grid->addWidget(pictures, 0, 4);

    for (int r = 0; r < TTriggerSetup::RowCount; ++r) {
        const int gridRow = r + 1;
        const bool external = r == TTriggerSetup::ExternalRow;
        // Used as the suffix of the object names, for example "edName1" for the first channel and
        // "btnCondExt_3" for the rising button of the external row.
        const QString n = external ? QString("Ext") : QString::number(r + 1);
        if (external) {
            grid->addWidget(new QLabel("External", page), gridRow, 0, 1, 2);
            grid->addWidget(new QLabel("External trigger input", page), gridRow, 2);
        } else {
            grid->addWidget(new QLabel(QString::number(r + 1), page), gridRow, 0);
            auto* jump = new QPushButton(">>", page);
            jump->setObjectName("btnGroup" + n);
            jump->setToolTip("Switch to associated group");
            jump->setFixedSize(30, 18);
            // Push buttons in a QDialog are auto-default, so without this Enter could press a jump
            // button instead of OK.
            jump->setAutoDefault(false);
            connect(jump, &QPushButton::clicked, this, [this, r] { btnJumpClick(r); });
            grid->addWidget(jump, gridRow, 1);
            FJumps[static_cast<std::size_t>(r)] = jump;
            auto* name = new QLineEdit(page);
            name->setObjectName("edName" + n);
            name->setMinimumWidth(140);
            FNames[static_cast<std::size_t>(r)] = name;
            grid->addWidget(name, gridRow, 2);
        }
        auto* box = new QCheckBox(page);
        box->setObjectName("cbEnabled" + n);
        // The clicked signal comes from the user only, while toggled would also fire when ShowRows
        // sets the box.
        connect(box, &QCheckBox::clicked, this, [this, r](bool on) { cbEnabledClick(r, on); });
        FEnabled[static_cast<std::size_t>(r)] = box;
        grid->addWidget(box, gridRow, 3, Qt::AlignCenter);

        auto* panel = new QFrame(page);
        panel->setObjectName("pnCondition" + n);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* hl = new QHBoxLayout(panel);
        hl->setContentsMargins(5, 1, 5, 1);
        hl->setSpacing(8);
        auto* group = new QButtonGroup(panel);
        // Checking one button releases the other three, so ShowRows only has to check the chosen
        // one.
        group->setExclusive(true);
        for (int c = 0; c < 4; ++c) {
            auto* b = new QToolButton(panel);
            b->setObjectName(QString("btnCond%1_%2").arg(n).arg(c + 1));
            b->setCheckable(true);
            b->setAutoRaise(true);
            b->setFixedSize(ButtonSize, ButtonSize - 4);
            b->setIcon(QIcon(ConditionPicture(c, palette().color(QPalette::WindowText))));
            group->addButton(b, c);
            hl->addWidget(b);
            // Row and column are captured by value because the loop variables are gone when the
            // click arrives.
            connect(b, &QToolButton::clicked, this, [this, r, c] { ConditionClick(r, c); });
            FConditions[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = b;
        }
        grid->addWidget(panel, gridRow, 4);
    }
    grid->setColumnStretch(2, 1);
    // The empty grid row below the last one takes the spare height and keeps the rows close
    // together.
    grid->setRowStretch(TTriggerSetup::RowCount + 1, 1);
}

// The handlers are connected after the widgets are set up, so the first entry that the combo box
// selects by itself while being filled does not reach FSetup.
void TfrmTrigger::BuildAdvancedPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Head("Advanced trigger options", page));
    auto* grid = new QGridLayout;
    FLengthLabel = new QLabel("Minimal trigger length (1 - 15)", page);
    FLengthLabel->setObjectName("lbTriggerLength");
    FLength = new QSpinBox(page);
    FLength->setObjectName("seTriggerLength");
    // The spin box limits what it is given: a stored length of 0 shows as 1, and OK then stores 1,
    // because btnOKClick reads the widget.
    FLength->setRange(1, 15);
    FLengthHint = new QLabel("?", page);
    FLengthHint->setObjectName("lbLengthHint");
    FLengthHint->setToolTip("Disabled when edge detector active.");
    QFont bold = FLengthHint->font();
    bold.setBold(true);
    FLengthHint->setFont(bold);
    FLengthHint->setStyleSheet("color: #c00000");
    grid->addWidget(FLengthLabel, 0, 0);
    grid->addWidget(FLength, 0, 1);
    grid->addWidget(FLengthHint, 0, 2);
    grid->addWidget(new QLabel("Minimal number of trigger events (1 - 15)", page), 1, 0);
    FEvents = new QSpinBox(page);
    FEvents->setObjectName("seTriggerDelay");
    FEvents->setRange(1, 15);
    grid->addWidget(FEvents, 1, 1);
    grid->addWidget(new QLabel("Pre/Posttrigger buffer size", page), 2, 0);
    FSize = new QComboBox(page);
    FSize->setObjectName("cbTriggerSize");
    for (const auto& e : TTriggerSetup::SizeEntries())
        FSize->addItem(ToQt(e));
    grid->addWidget(FSize, 2, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    FInvert = new QCheckBox("Invert internal trigger", page);
    FInvert->setObjectName("cbInvIntTrig");
    layout->addWidget(FInvert);
    layout->addStretch();

    // Like the three handlers below, this takes over the user's changes only. FormShow and
    // ShowLengthRule set FUpdating while they fill these widgets.
    connect(FLength, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FUpdating) FSetup.Length = v;
    });
    connect(FEvents, &QSpinBox::valueChanged, this, [this](int v) {
        if (!FUpdating) FSetup.Events = v;
    });
    connect(FSize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!FUpdating) FSetup.SizeIndex = i;
    });
    connect(FInvert, &QCheckBox::toggled, this, [this](bool on) {
        if (!FUpdating) FSetup.Invert = on;
    });
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. Running FormShow then would replace the user's edits with the stored record.
void TfrmTrigger::showEvent(QShowEvent* event) {
    // Initialised when opened only, so closing the channel list keeps the unconfirmed edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

// Loads FSetup first, since everything after it reads from there. BuildGroupRows must run before
// ShowRows, which ends by writing the values into the new group edits.
void TfrmTrigger::FormShow() {
    TDisplayList own;
    // The display list is optional: with no callback, or a null result, a list is built from the
    // model. It may be local because Open copies the names, radixes and channels it needs.
    const TDisplayList* list = FDisplayList ? FDisplayList() : nullptr;
    if (!list) {
        BuildDisplayList(own, FModel);
        list = &own;
    }
    FSetup.Open(FTrigger, FModel, *list);
    FUpdating = true;
    for (int i = 0; i < TTriggerSetup::ChannelRows; ++i)
        FNames[static_cast<std::size_t>(i)]->setText(ToQt(FSetup.Names[static_cast<std::size_t>(i)]));
    FUpdating = false;
    BuildGroupRows();
    ShowRows();
    // Set again because ShowRows clears the flag at its end.
    FUpdating = true;
    FEvents->setValue(FSetup.Events);
    // An index of -1, as for size code 15, leaves the box without a selection. If the user chooses
    // nothing, OK passes -1 on and Store keeps the code.
    FSize->setCurrentIndex(FSetup.SizeIndex);
    FInvert->setChecked(FSetup.Invert);
    FUpdating = false;
    ShowLengthRule();
    FPages->setCurrentIndex(0);
}

void TfrmTrigger::BuildGroupRows() {
    // Forgotten first: a focused edit gets its focus-out while it is being destroyed.
    FGroupEdits.clear();
    // Only the row widgets themselves are listed, as each deletes its own labels, edit and button.
    // A recursive search would also return those children, and they would be deleted a second
    // time.
    for (auto* w : FGroupRowsHost->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    for (int g = 0; g < FSetup.GroupRowCount(); ++g) {
        const auto& row = FSetup.GroupRow(g);
        auto* line = new QWidget(FGroupRowsHost);
        auto* hl = new QHBoxLayout(line);
        hl->setContentsMargins(5, 0, 0, 0); // the heads add the frame width to this
        auto* name = new QLabel(ToQt(row.Name), line);
        name->setObjectName(QString("lbGroupName%1").arg(g));
        name->setFixedWidth(NameWidth);
        auto* base = new QLabel(ToQt(TGroupList::RadixName(row.Radix)), line);
        base->setObjectName(QString("lbGroupBase%1").arg(g));
        base->setFixedWidth(BaseWidth);
        auto* edit = new QLineEdit(line);
        edit->setObjectName(QString("edGroupValue%1").arg(g));
        edit->setFixedWidth(ValueWidth);
        // Sends the edit's events through eventFilter, which handles Enter and the loss of focus.
        edit->installEventFilter(this);
        auto* view = new QPushButton("View", line);
        view->setObjectName(QString("btnView%1").arg(g));
        view->setFixedSize(ViewWidth, 20);
        view->setAutoDefault(false);
        // The index g is valid for FSetup's groups and for FGroupEdits alike, because both are
        // rebuilt in the same order at each opening.
        connect(view, &QPushButton::clicked, this, [this, g] { btnViewClick(g); });
        hl->addWidget(name);
        hl->addWidget(base);
        hl->addWidget(edit);
        hl->addWidget(view);
        hl->addStretch();
        // Inserting at g keeps the rows in group order and ahead of the closing stretch.
        FGroupRowsLayout->insertWidget(g, line);
        FGroupEdits.push_back(edit);
    }
}

// Redraws every row, because ticking the external input changes the enabled state of all channel
// rows. Their ticks are kept while disabled and show again as they were once the external input is
// unticked.
void TfrmTrigger::ShowRows() {
    FUpdating = true;
    for (int r = 0; r < TTriggerSetup::RowCount; ++r) {
        auto* box = FEnabled[static_cast<std::size_t>(r)];
        box->setEnabled(FSetup.BoxEnabled(r));
        box->setChecked(FSetup.Row(r).Ticked);
        for (int c = 0; c < 4; ++c) {
            auto* b = FConditions[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            b->setEnabled(FSetup.ButtonEnabled(r, c));
            // The exclusive button group releases the button checked before.
            if (c == FSetup.Row(r).Column) b->setChecked(true);
        }
        if (r < TTriggerSetup::ChannelRows)
            FJumps[static_cast<std::size_t>(r)]->setVisible(FSetup.JumpVisible(r));
    }
    FUpdating = false;
    // Comes last because the values and their colour follow from the same ticks and conditions.
    ShowGroupValues();
}

// Overwrites the text of every group edit, including one that is being typed in, with the value
// computed from the rows.
void TfrmTrigger::ShowGroupValues() {
    for (int g = 0; g < static_cast<int>(FGroupEdits.size()); ++g) {
        auto* edit = FGroupEdits[static_cast<std::size_t>(g)];
        edit->setText(ToQt(FSetup.GroupValueText(g)));
        // Only the text colour changes: an unusable group looks disabled, but its edit still
        // accepts a value, and Enter there ticks its channels. The colour is taken from the
        // dialog's palette, not the edit's, so an earlier greying is not carried on.
        QPalette p = edit->palette();
        p.setColor(
            QPalette::Text,
            palette().color(FSetup.GroupUsable(g) ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        edit->setPalette(p);
    }
}

// While an edge is active the length cannot be edited and the hint explains why. The value is set
// under FUpdating, so showing it does not write it back.
void TfrmTrigger::ShowLengthRule() {
    const bool active = FSetup.LengthRuleActive();
    FUpdating = true;
    FLengthLabel->setEnabled(!active);
    FLength->setEnabled(!active);
    FLength->setValue(FSetup.Length);
    FLengthHint->setVisible(active);
    FUpdating = false;
}

// A tick can change which rows and buttons are enabled, the group values and the length rule, so
// all of them are redrawn.
void TfrmTrigger::cbEnabledClick(int row, bool ticked) {
    if (FUpdating) return;
    FSetup.SetTicked(row, ticked);
    ShowRows();
    ShowLengthRule();
}

// Needs no ShowRows: a column does not affect what is enabled, and the button group has already
// moved the check. Only the group values and the length rule can change, for example a value of 5
// becomes 1 when the member at bit 2 goes from High to Low.
void TfrmTrigger::ConditionClick(int row, int column) {
    if (FUpdating) return;
    FSetup.SetColumn(row, column);
    ShowGroupValues();
    ShowLengthRule();
}

// The page is switched in any case. With a target of -1, a group that has no row there, no edit
// gets the focus.
void TfrmTrigger::btnJumpClick(int row) {
    FPages->setCurrentWidget(FGroupsPage);
    const int g = FSetup.JumpTarget(row);
    if (g >= 0 && g < static_cast<int>(FGroupEdits.size()))
        FGroupEdits[static_cast<std::size_t>(g)]->setFocus();
}

// The lines are made from FSetup at the moment of the click, so ticks not yet confirmed with OK
// already show in them.
void TfrmTrigger::btnViewClick(int group) {
    FChannelList->Fill(FSetup.ChannelListCaption(group), FSetup.ChannelListLines(group, FModel));
    FChannelList->exec();
}

// Finds the group whose edit sent the event; events of other objects go straight to the base
// class.
bool TfrmTrigger::eventFilter(QObject* watched, QEvent* event) {
    for (int g = 0; g < static_cast<int>(FGroupEdits.size()); ++g) {
        if (watched != FGroupEdits[static_cast<std::size_t>(g)]) continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter sets the channels from the value; it does not close the dialog.
                FSetup.ParseGroupValue(g, FromQt(FGroupEdits[static_cast<std::size_t>(g)]->text()));
                // Redraws the rows the value has changed and also rewrites the edit with the value
                // as FSetup now holds it.
                ShowRows();
                ShowLengthRule();
                // Reports the key as handled, so it does not travel on to the dialog and press its
                // default button.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ShowGroupValues(); // a typed text without Enter is dropped
        }
        // A widget is the edit of one group at most, so the search ends here and the event
        // continues to its normal handling.
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Names are read here because nothing follows them while they are typed. Ticks and conditions are
// already in FSetup through the click handlers, and a group value typed without Enter is not taken
// over.
void TfrmTrigger::btnOKClick() {
    for (int i = 0; i < TTriggerSetup::ChannelRows; ++i)
        FSetup.Names[static_cast<std::size_t>(i)] = FromQt(FNames[static_cast<std::size_t>(i)]->text());
    FSetup.Events = FEvents->value();
    FSetup.Length = FLength->value();
    // Is -1 when no entry is selected, which Store takes as a sign to keep the stored size code.
    FSetup.SizeIndex = FSize->currentIndex();
    FSetup.Invert = FInvert->isChecked();
    // Runs before accept, so the record and the model are up to date when the caller of the dialog
    // continues.
    FSetup.Store(FTrigger, FModel);
    accept();
}
