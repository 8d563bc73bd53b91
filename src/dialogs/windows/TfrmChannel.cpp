// TfrmChannel: layout and event handlers of the channel setup; the actions live in TChannelSetup.
#include "TfrmChannel.h"

#include "TfrmGroup.h"
#include "core/uINIfile.h"
#include "qtsupport/uQtColor.h"
#include "qtsupport/uQtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// The colour new channels get, read at creation and written back at destruction.
constexpr const char* Section = "GUI";
constexpr const char* KeySignalColor = "SIGNAL_COLOR";

uint32_t StoredSignalColor() {
    // The fallback is the same value that TColorsSetup uses as the default of its AllChannels row.
    // The cast reverses the signed one made when the destructor stores the colour.
    return static_cast<uint32_t>(Settings().ReadInteger(Section, KeySignalColor, 3389781));
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // the focused one instead of OK.
    b->setAutoDefault(false);
    return b;
}

// A list box that lays its items out in two columns.
QListWidget* TwoColumnList(const QString& name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // Items run down the first column and wrap into the next. The two columns come from the sizes:
    // the group boxes are 236 wide, which holds two cells of 96 (192) but not three (288).
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setGridSize(QSize(96, 18));
    l->setUniformItemSizes(true);
    return l;
}

} // namespace

// FModel must be declared before FSetup in the class, because FSetup keeps a reference to it.
// Without a shared group dialog the form creates its own as a child, which Qt deletes with the
// form.
TfrmChannel::TfrmChannel(TMessages& messages, TfrmGroup* groupDialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FModel(StoredSignalColor()), FSetup(FModel, messages),
      FGroupDialog(groupDialog ? groupDialog : new TfrmGroup(this)) {
    setObjectName("frmChannel");
    setWindowTitle("Channel Setup");
    // The default picker; SetColorPicker can replace it later, and btnColorClick uses whichever is
    // set at that moment.
    FPicker = [this](uint32_t c) { return PickSystemColor(c, this); };

    // Left: the 32 channel rows in a scrolling area.
    auto* rowsHost = new QWidget;
    auto* grid = new QGridLayout(rowsHost);
    grid->setVerticalSpacing(2);
    const char* heads[] = {"No.", "Description", "Enabled", "Color", "In group"};
    for (int c = 0; c < 5; ++c) {
        auto* h = new QLabel(heads[c], rowsHost);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        grid->addWidget(h, 0, c);
    }
    for (int i = 0; i < TChannelModel::ChannelCount; ++i) {
        // Labels and object names count from 1 while the model counts from 0: channel 0 is
        // "edDescription1". The grid row is also i + 1, since row 0 holds the headings.
        const QString n = QString::number(i + 1);
        auto* number = new QLabel(n + ".", rowsHost);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* desc = new QLineEdit(rowsHost);
        desc->setObjectName("edDescription" + n);
        desc->setMinimumWidth(80);
        auto* en = new QCheckBox("En.", rowsHost);
        en->setObjectName("cbEnabled" + n);
        auto* color = Button("Color", "btnColor" + n, rowsHost);
        color->setFixedWidth(44);
        auto* group = new QComboBox(rowsHost);
        group->setObjectName("cbGroup" + n);
        group->setMinimumWidth(84);
        grid->addWidget(number, i + 1, 0);
        grid->addWidget(desc, i + 1, 1);
        grid->addWidget(en, i + 1, 2);
        grid->addWidget(color, i + 1, 3);
        grid->addWidget(group, i + 1, 4);
        FNumbers[static_cast<std::size_t>(i)] = number;
        FDescriptions[static_cast<std::size_t>(i)] = desc;
        FEnabled[static_cast<std::size_t>(i)] = en;
        FColors[static_cast<std::size_t>(i)] = color;
        FGroups[static_cast<std::size_t>(i)] = group;
        // The signals textEdited, clicked and activated fire on user input only, not on setText,
        // setChecked or setCurrentIndex. ShowRow and ShowGroups can therefore refill these
        // controls without writing back into the model.
        connect(desc, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { FModel.SetDescription(i, FromQt(t)); });
        connect(en, &QCheckBox::clicked, this, [this, i](bool on) { FModel.SetEnabled(i, on); });
        connect(color, &QPushButton::clicked, this, [this, i] { btnColorClick(i); });
        connect(group, &QComboBox::activated, this, [this, i](int choice) { cbGroupChange(i, choice); });
    }
    grid->setColumnStretch(1, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sbChannels");
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of rowsHost, which was created without a parent.
    scroll->setWidget(rowsHost);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Upper right: the groups.
    auto* groups = new QGroupBox(" Groups: ", this);
    groups->setObjectName("gbGroups");
    FGroupList = TwoColumnList("lbGroups", groups);
    auto* gl = new QGridLayout(groups);
    gl->addWidget(FGroupList, 0, 0, 1, 4);
    auto* btnNew = Button("New...", "btnNew", groups);
    auto* btnRename = Button("Rename", "btnRename", groups);
    auto* btnRemove = Button("Remove", "btnRemove", groups);
    auto* edits = new QHBoxLayout;
    edits->setSpacing(4);
    for (QPushButton* b : {btnNew, btnRename, btnRemove})
        edits->addWidget(b);
    gl->addLayout(edits, 1, 0, 1, 4);
    gl->setHorizontalSpacing(4);
    // Captions, name suffixes and moves are matched by index and serve the member buttons further
    // down as well, so the three arrays must keep the same order.
    const char* moves[] = {"Top", "Up", "Down", "Bott."};
    const char* moveNames[] = {"Top", "Up", "Down", "Bottom"};
    const TGroupMove moveKinds[] = {TGroupMove::Top, TGroupMove::Up, TGroupMove::Down, TGroupMove::Bottom};
    for (int m = 0; m < 4; ++m) {
        auto* b = Button(moves[m], QString("btnGroup") + moveNames[m], groups);
        gl->addWidget(b, 2, m);
        // A copy for each pass, captured by value, so every button keeps its own move after the
        // loop has ended.
        const TGroupMove kind = moveKinds[m];
        connect(b, &QPushButton::clicked, this, [this, kind] {
            FSetup.MoveGroup(kind);
            // A full refill, because the group order also affects the choices in all channel rows,
            // not just this list.
            ShowGroups();
        });
    }
    connect(btnNew, &QPushButton::clicked, this, [this] {
        // The name dialog goes in as a callback, so TChannelSetup can make its checks without
        // knowing any form.
        FSetup.NewGroup([this](const std::string& c, std::string& n) { return AskName(c, n); });
        ShowGroups();
    });
    auto rename = [this] {
        FSetup.RenameGroup([this](const std::string& c, std::string& n) { return AskName(c, n); });
        ShowGroups();
    };
    connect(btnRename, &QPushButton::clicked, this, rename);
    // The first click of the pair has already selected and shown the group, so the rename applies
    // to the one under the mouse.
    connect(FGroupList, &QListWidget::itemDoubleClicked, this, rename);
    connect(btnRemove, &QPushButton::clicked, this, [this] {
        FSetup.RemoveGroup();
        ShowGroups();
    });
    // Only the group box follows a click: refilling the list would lose the second click of a double click.
    connect(FGroupList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        FSetup.ClickGroup(FGroupList->row(item));
        ShowMembers();
    });
    connect(FGroupList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing and refilling the list also emits this signal. Without the guard, the clear in
        // ShowGroups would set the selection to -1 before it could be restored.
        if (!FUpdating) FSetup.SetSelected(row);
    });

    // Lower right: the shown group.
    FGroupBox = new QGroupBox(" Group: ", this);
    FGroupBox->setObjectName("gbGroup");
    auto* ml = new QGridLayout(FGroupBox);
    ml->setHorizontalSpacing(4);
    ml->addWidget(new QLabel("Signals in group (LSB first):", FGroupBox), 0, 0, 1, 4);
    FMemberList = TwoColumnList("lbMembers", FGroupBox);
    ml->addWidget(FMemberList, 1, 0, 1, 4);
    for (int m = 0; m < 4; ++m) {
        auto* b = Button(moves[m], QString("btnMember") + moveNames[m], FGroupBox);
        ml->addWidget(b, 2, m);
        const TGroupMove kind = moveKinds[m];
        connect(b, &QPushButton::clicked, this, [this, kind] {
            FSetup.MoveMember(kind);
            ShowMembers();
        });
    }
    connect(FMemberList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The same guard as for the group list: ShowMembers clears this list and then restores the
        // row from SelectedMember.
        if (!FUpdating) FSetup.SelectMember(row);
    });
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(new QLabel("Base:", FGroupBox));
    FBase = new QComboBox(FGroupBox);
    FBase->setObjectName("cbBase");
    // The position in this list is the radix value itself, so decimal is stored as 2; reordering
    // the entries would change the meaning of stored values.
    FBase->addItems({"2 (binary)", "8 (octal)", "10 (decimal)", "16 (hexadecimal)"});
    baseRow->addWidget(FBase, 1);
    ml->addLayout(baseRow, 3, 0, 1, 4);
    connect(FBase, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Unlike activated, this signal also fires when ShowMembers sets the index, hence the
        // guard. The index -1 means no entry and must not reach the model.
        if (!FUpdating && i >= 0) FSetup.SetRadix(i);
    });

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmChannel::btnOKClick);

    auto* right = new QVBoxLayout;
    right->addWidget(groups, 1);
    right->addWidget(FGroupBox, 1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    right->addLayout(okRow);
    auto* layout = new QHBoxLayout(this);
    groups->setFixedWidth(236);
    FGroupBox->setFixedWidth(236);
    layout->addWidget(scroll, 1);
    layout->addLayout(right);

    setFixedWidth(630);
    setMinimumHeight(400);
    setMaximumHeight(740);
    resize(630, 560);
    // Comes last, because these calls use the row controls, both lists and the base box created
    // above.
    ShowRows();
    ShowGroups();
}

TfrmChannel::~TfrmChannel() {
    // Stores the model's default colour as it stands at destruction, whether or not OK was
    // pressed, so the settings must still be usable at that point.
    Settings().WriteInteger(Section, KeySignalColor, static_cast<int32_t>(FModel.DefaultColor()));
}

void TfrmChannel::showEvent(QShowEvent* event) {
    // Only a real show refreshes the controls, and it does so before the base class handles the
    // event; restoring a minimized window leaves them alone.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TfrmChannel::FormShow() {
    // Must come first: it can drop the selection and change the pending radix, both of which
    // ShowGroups then displays.
    FSetup.Opened();
    ShowRows();
    ShowGroups();
}

void TfrmChannel::ShowRows() {
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        ShowRow(i);
}

void TfrmChannel::ShowRow(int i) {
    const auto& c = FModel.Channel(i);
    const auto k = static_cast<std::size_t>(i);
    FUpdating = true;
    // Setting an equal text would still move the cursor to the end, so an unchanged description is
    // left alone.
    if (FromQt(FDescriptions[k]->text()) != c.Description) FDescriptions[k]->setText(ToQt(c.Description));
    QPalette p = FDescriptions[k]->palette();
    // The channel's colour appears in its row as the text colour of the description.
    p.setColor(QPalette::Text, ToQColor(c.Color));
    FDescriptions[k]->setPalette(p);
    FEnabled[k]->setChecked(c.Enabled);
    // An unavailable channel has its whole row greyed out, yet the row still shows the stored
    // values.
    for (QWidget* w :
         std::initializer_list<QWidget*>{FNumbers[k], FDescriptions[k], FEnabled[k], FColors[k], FGroups[k]})
        w->setEnabled(c.Available);
    // The flag is a plain bool and does not nest: a call of ShowRow from inside another guarded
    // block would end that guard early.
    FUpdating = false;
}

void TfrmChannel::ShowGroups() {
    FUpdating = true;
    const auto choices = FModel.GroupChoices();
    for (int i = 0; i < TChannelModel::ChannelCount; ++i) {
        auto* box = FGroups[static_cast<std::size_t>(i)];
        box->clear();
        for (const auto& c : choices)
            box->addItem(ToQt(c));
        // The box was emptied above, so the channel's current choice has to be set again from the
        // model.
        box->setCurrentIndex(FModel.ChoiceIndexOfChannel(i));
    }
    FGroupList->clear();
    for (int g = 0; g < FModel.GroupCount(); ++g)
        FGroupList->addItem(ToQt(FModel.Group(g).Name));
    FGroupList->setCurrentRow(FSetup.Selected());
    // Released before ShowMembers, which sets and clears the same flag for itself.
    FUpdating = false;
    ShowMembers();
}

void TfrmChannel::ShowMembers() {
    FUpdating = true;
    FGroupBox->setTitle(ToQt(FSetup.GroupBoxCaption()));
    FMemberList->clear();
    for (const auto& m : FModel.PendingMembers())
        FMemberList->addItem(ToQt(m.Text));
    FMemberList->setCurrentRow(FSetup.SelectedMember());
    // A radix outside 0 to 3 leaves the box without an entry instead of showing a wrong base.
    FBase->setCurrentIndex(FModel.PendingRadix() >= 0 && FModel.PendingRadix() <= 3 ? FModel.PendingRadix()
                                                                                    : -1);
    FUpdating = false;
}

void TfrmChannel::btnColorClick(int channel) {
    // On Cancel the picker returns nothing, and both model and row stay unchanged.
    if (const auto c = FPicker(FModel.Channel(channel).Color)) {
        FModel.SetColor(channel, *c);
        ShowRow(channel);
    }
}

void TfrmChannel::cbGroupChange(int channel, int choice) {
    FSetup.ChooseGroup(channel, choice);
    // The group's members may have changed along with the choice, so the combo boxes and both
    // lists are refilled, including the box that sent the signal.
    ShowGroups();
}

bool TfrmChannel::AskName(const std::string& caption, std::string& name) {
    return FGroupDialog->Ask(caption, name);
}

void TfrmChannel::btnOKClick() {
    // Runs before accept, so that code reacting to the dialog's result finds the setup applied.
    // Closing the window in another way skips this call, although the row handlers have already
    // written their edits to FModel.
    FModel.ApplyChannelSetup();
    accept();
}
