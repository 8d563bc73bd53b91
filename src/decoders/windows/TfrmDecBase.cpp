// TfrmDecBase: what every decoder dialog shares: the settings group with the decoder's channel lines, the
// range, OK and Cancel, the run; all of it from the decoder's table entry.
#include "TfrmDecBase.h"

#include "TChannelSel.h"
#include "TfrmDecDisplay.h"
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "core/TViewNavigator.h"
#include "core/uINIfile.h"
#include "decoders/uDecChannels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds a decoder's dialog from its table entry and carries it from opening to decoding. The
// stored choices live in fields: setVisible copies them to the controls through FormActivate, and
// OK validates the controls into FValues, then stores them, hides the dialog and decodes. The
// channel selection object exists only between an opening and its OK or Cancel. Two forms of a
// channel must be kept apart: FChannel holds positions in the channel list, FValues.Channels holds
// channel numbers. Subclasses add their options through the three virtual hooks.
TfrmDecBase::TfrmDecBase(TDecKind kind, const TDecEnvironment& env, QWidget* parent)
    : QDialog(parent), FKind(kind), FEnv(env) {
    setObjectName(Info().DialogName);
    setWindowTitle(Info().DialogCaption);
    setModal(true);
    FFullRange = Settings().ReadBool(Section(), "DEC_FULL_RANGE", true);

    gbSettings = new QGroupBox("Decoder settings", this);
    gbSettings->setObjectName("gbSettings");
    FGrid = new QGridLayout(gbSettings);

    gbRange = new QGroupBox("Decode range", this);
    gbRange->setObjectName("gbRange");
    rbAllData = new QRadioButton("All data", gbRange);
    rbAllData->setObjectName("rbAllData");
    rbCursors = new QRadioButton("Between cursors", gbRange);
    rbCursors->setObjectName("rbCursors");
    auto* range = new QHBoxLayout(gbRange);
    range->addWidget(rbAllData);
    range->addWidget(rbCursors);

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbSettings);
    layout->addWidget(gbRange);
    layout->addLayout(buttons);

    // The lines come after the buttons and before the subclass's options, in the order a tab walks.
    const auto& lines = Info().Channels;
    // Sized once before the loop, because FChannelChoices keeps pointers to the elements; resizing
    // FChannel later would leave them dangling.
    FChannel.resize(lines.size());
    FInvert.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TDecChannelInfo& c = lines[i];
        const int row = int(i);
        FChannelBoxes.push_back(AddCombo(row, ("cbChannel" + std::string(c.Line)).c_str(), c.Label));
        // A line without an invert key gets a nullptr, which keeps the box vectors indexed by
        // line; users of FInvertBoxes have to test for it.
        FInvertBoxes.push_back(*c.InvertKey
                                   ? AddCheck(row, 2, ("cbInvert" + std::string(c.Line)).c_str(), "inverted")
                                   : nullptr);
        FChannel[i] = Settings().ReadInteger(Section(), c.SettingsKey, c.Default);
        // Whether the key exists is noted apart from its value, since a stored choice can equal
        // the default and must still block StartOnChannels.
        FChannelChoices.push_back(
            {c.SettingsKey, &FChannel[i], Settings().ValueExists(Section(), c.SettingsKey)});
        FInvert[i] = *c.InvertKey && Settings().ReadBool(Section(), c.InvertKey, false);
    }
}

void TfrmDecBase::WriteChannels() {
    TSettingsFile& s = Settings();
    const auto& lines = Info().Channels;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.WriteInteger(Section(), lines[i].SettingsKey, FChannel[i]);
        // Lines without an invert key have nothing to store.
        if (*lines[i].InvertKey) s.WriteBool(Section(), lines[i].InvertKey, FInvert[i]);
    }
}

TfrmDecBase::~TfrmDecBase() {
    // Runs after the subclass's destructor, so this key is written after the channels and options.
    Settings().WriteBool(Section(), "DEC_FULL_RANGE", FFullRange);
}

const char* TfrmDecBase::Section() const {
    return Info().Section;
}

QComboBox* TfrmDecBase::AddCombo(int row, const char* name, const char* label, const QStringList& items) {
    auto* l = new QLabel(label, gbSettings);
    auto* box = new QComboBox(gbSettings);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents); // channel names differ from opening to opening
    box->addItems(items);
    l->setBuddy(box);
    FGrid->addWidget(l, row, 0);
    FGrid->addWidget(box, row, 1);
    return box;
}

QCheckBox* TfrmDecBase::AddCheck(int row, int column, const char* name, const char* caption) {
    auto* box = new QCheckBox(caption, gbSettings);
    box->setObjectName(name);
    FGrid->addWidget(box, row, column);
    return box;
}

// Fills in channels only where no choice of the user is stored, and does nothing without a channel
// model. The new index goes to the stored field and reaches the box at the next FormActivate.
void TfrmDecBase::StartOnChannels(const std::map<std::string, int>& channelOfKey) {
    if (!FEnv.Channels) return;
    for (const auto& c : FChannelChoices) {
        const auto it = channelOfKey.find(c.Key);
        if (c.Stored || it == channelOfKey.end()) continue;
        // A channel without a place in the current list gives a negative index, and the field then
        // keeps its value.
        if (const int index = DecIndexOfChannel(*FEnv.Channels, it->second); index >= 0) *c.Field = index;
    }
}

// Needs FEnv.Channels, which is dereferenced here without a test; both callers check it first.
void TfrmDecBase::FormActivate() {
    for (std::size_t i = 0; i < FInvertBoxes.size(); ++i)
        if (FInvertBoxes[i]) FInvertBoxes[i]->setChecked(FInvert[i]);
    ActivateOptions();
    // A box that is disabled (SPI's SS while it is ignored) takes part in the conflict check all the same.
    FChannelSel = std::make_unique<TChannelSel>(*FEnv.Channels);
    for (std::size_t i = 0; i < FChannelBoxes.size(); ++i)
        FChannelSel->AddComboBox(FChannelBoxes[i], FChannel[i]);
}

// Rebuilds FValues from the defaults at each call, so nothing of an earlier check remains.
// Channels and conflict are filled in before ReadOptions, and the decoder's Resolve, if it has
// one, sees the complete set before its Validate judges it.
std::string TfrmDecBase::Validate() {
    FValues = Info().Defaults();
    for (std::size_t i = 0; i < FChannelBoxes.size(); ++i) {
        // Turns the selected list position into a channel number, or -1; this needs a live
        // FChannelSel.
        FValues.Channels[i] = FChannelSel->ChannelOf(FChannelBoxes[i]);
        FValues.Inverted[i] = FInvertBoxes[i] && FInvertBoxes[i]->isChecked();
    }
    FValues.Conflict = FChannelSel->Conflict();
    ReadOptions(FValues);
    if (Info().Resolve && FEnv.Channels) Info().Resolve(FValues, *FEnv.Channels);
    return Info().Validate(FValues);
}

void TfrmDecBase::StoreControls() {
    for (std::size_t i = 0; i < FChannelBoxes.size(); ++i) {
        // Keeps the list position, not the channel number, because AddComboBox takes a position
        // back at the next opening.
        FChannel[i] = FChannelBoxes[i]->currentIndex();
        FInvert[i] = FInvertBoxes[i] && FInvertBoxes[i]->isChecked();
    }
    StoreOptions();
}

void TfrmDecBase::setVisible(bool visible) {
    // The stored values come back at every opening; the lists follow the channel model.
    if (visible && !isVisible()) {
        (FFullRange ? rbAllData : rbCursors)->setChecked(true);
        if (FEnv.Channels) FormActivate();
    }
    QDialog::setVisible(visible);
}

// Reads the range from the radio button as it stands; without a record or a view the matching
// fields keep the defaults of TDecContext.
TDecContext TfrmDecBase::Context() const {
    TDecContext c;
    if (FEnv.Record) {
        c.SampleRate = FEnv.Record->SampleRate();
        c.TriggerSample = FEnv.Record->TriggerPosition();
    }
    if (FEnv.View) {
        c.Cursor1 = FEnv.View->CursorSample(0);
        c.Cursor2 = FEnv.View->CursorSample(1);
    }
    c.FullRange = rbAllData->isChecked();
    return c;
}

void TfrmDecBase::btnOKClick() {
    if (!FEnv.Record || !FEnv.Channels || !FEnv.Messages || !FEnv.Results) return; // not wired to a program
    // OK can also be called on a dialog that was not opened, or again after a run has dropped the
    // selection; the controls are then filled from the stored values first.
    if (!FChannelSel) FormActivate();
    // The check and the context are taken before the run, while the selection still exists and the
    // dialog is open; the decoding below works from these copies and not from the controls.
    const std::string invalid = Validate();
    const TDecContext context = Context();
    TDecRun run(*FEnv.Results, *FEnv.Messages, FEnv.Status);
    TDecItems items;
    // The first callback stores the choices and closes the dialog, the second decodes.
    const bool done = run.Run(
        FKind, invalid,
        [this] {
            StoreControls();
            for (auto& c : FChannelChoices)
                c.Stored = true; // written at the end as the user's choice
            FFullRange = rbAllData->isChecked();
            // No longer needed, since Validate has already put the channel numbers into FValues.
            FChannelSel.reset();
            // Set by hand because hide, unlike accept, leaves the result code as it was.
            setResult(QDialog::Accepted);
            hide();
            // The windows below are drawn again now, not after a long decoding that blocks the program.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [&]() -> const TDecItems& {
            // The result is kept in the outer items, so the reference returned stays valid after
            // the callback and the lines can be moved on to Decoded.
            items = Info().Run(FEnv.Record->Store(), context, FValues);
            return items;
        });
    // Passes on the lines together with the kind, values and context they were decoded with; items
    // is moved from and must not be read afterwards.
    if (done && FEnv.Decoded)
        FEnv.Decoded({FKind,
                      Info().RowName(FValues),
                      Info().ResultsCaption,
                      std::move(items),
                      context.TriggerSample,
                      {FKind, FValues, context}});
    if (done) accept();
}

void TfrmDecBase::btnCancelClick() {
    // Only the selection is dropped. The stored fields were not touched, so the next opening shows
    // the choices from before the edit.
    FChannelSel.reset();
    reject();
}
