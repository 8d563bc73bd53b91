// TfrmPluginDecoders: the list, the stack, the settings built from the metadata, and the run's progress.
#include "TfrmPluginDecoders.h"

#include "core/TChannelModel.h"
#include "core/TDecoderPlugin.h"
#include "core/TMessages.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "decoders/TPluginDecodeJob.h"
#include "decoders/TPluginRowBuilder.h"
#include "qtsupport/uDialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Group of the settings file that Store writes and LoadStored reads. Both must use the same name,
// or the saved stack and its settings are not found again.
constexpr const char* Section = "SigrokDecoders";

QString Utf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Puts a comma between the parts: {"a", "b"} gives "a,b" and an empty list gives "". LoadStored
// splits at commas, so a decoder id must not contain one.
std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts)
        s += (s.empty() ? "" : ",") + p;
    return s;
}

// The switch has no default, so a compiler can point out an enumerator added later. Text leaves
// the switch and shares the final return with values outside the enumeration.
const char* TypeText(TPluginOptionType type) {
    switch (type) {
    case TPluginOptionType::Int:
        return "whole number";
    case TPluginOptionType::Float:
        return "number";
    case TPluginOptionType::Text:
        break;
    }
    return "text";
}

// The widgets one below the other, the last taking the height left.
QWidget* Column(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w, w == *(widgets.end() - 1) ? 1 : 0);
    return column;
}

// The static_cast relies on BuildSettings, which makes an option's editor either a QComboBox or a
// QLineEdit. A third kind of editor needs its own branch here.
std::string OptionText(const QWidget* editor) {
    if (const auto* box = qobject_cast<const QComboBox*>(editor)) return box->currentText().toStdString();
    return static_cast<const QLineEdit*>(editor)->text().toStdString();
}
} // namespace

// Builds the fixed widgets only. The decoder list stays empty until Prepare fills it, and the
// settings panel is filled by BuildSettings each time the stack changes. The plugin, record,
// channels and messages are kept as references, so they must outlive the dialog.
TfrmPluginDecoders::TfrmPluginDecoders(TDecoderPlugin& plugin, TRecord& record, const TChannelModel& channels,
                                       TMessages& messages, QWidget* parent)
    : QDialog(parent), FPlugin(plugin), FRecord(record), FChannels(channels), FMessages(messages) {
    setObjectName("frmPluginDecoders");
    setWindowTitle("sigrok decoders");
    setModal(true);

    edFilter = new QLineEdit(this);
    edFilter->setObjectName("edFilter");
    edFilter->setPlaceholderText("Type to filter");
    edFilter->setClearButtonEnabled(true);
    lstDecoders = new QTreeWidget(this);
    lstDecoders->setObjectName("lstDecoders");
    lstDecoders->setHeaderLabels({"Decoder", "Description"});
    lstDecoders->setRootIsDecorated(false);
    lstDecoders->setAllColumnsShowFocus(true);
    QWidget* left = Column(this, {edFilter, lstDecoders});

    auto* gbStack = new QGroupBox("Stack (bottom first)", this);
    lstStack = new QListWidget(gbStack);
    lstStack->setObjectName("lstStack");
    // About five text lines high, which leaves the remaining height to the settings below.
    lstStack->setMaximumHeight(lstStack->fontMetrics().height() * 5);
    cbStackOn = new QComboBox(gbStack);
    cbStackOn->setObjectName("cbStackOn");
    btnStackOn = new QPushButton("Stack on top", gbStack);
    btnStackOn->setObjectName("btnStackOn");
    btnStackOn->setAutoDefault(false);
    btnUnstack = new QPushButton("Remove top", gbStack);
    btnUnstack->setObjectName("btnUnstack");
    btnUnstack->setAutoDefault(false);
    auto* stackButtons = new QHBoxLayout;
    stackButtons->addWidget(cbStackOn, 1);
    stackButtons->addWidget(btnStackOn);
    stackButtons->addWidget(btnUnstack);
    auto* stackLayout = new QVBoxLayout(gbStack);
    stackLayout->addWidget(lstStack);
    stackLayout->addLayout(stackButtons);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    FSettingsPanel = new QWidget;
    FSettingsPanel->setObjectName("pnlPluginSettings");
    FSettingsLayout = new QVBoxLayout(FSettingsPanel);
    auto* scroll = new QScrollArea(this);
    // Lets the panel follow the size of its layout as BuildSettings adds and removes group boxes.
    scroll->setWidgetResizable(true);
    scroll->setWidget(FSettingsPanel);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    QWidget* right = Column(this, {lblInfo, gbStack, scroll});

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(OkCancelRow(this, &TfrmPluginDecoders::Decode));
    // Enter in the filter picks the first match; it must not run the decoders.
    findChild<QPushButton*>("btnOK")->setAutoDefault(false);
    findChild<QPushButton*>("btnOK")->setDefault(false);
    resize(900, 560);

    connect(edFilter, &QLineEdit::textChanged, this, &TfrmPluginDecoders::Filter);
    // Filter has normally made the best match current already, so Enter matters when that decoder
    // carries others on top: Choose then cuts the stack back to it. An item hidden by the filter
    // is not taken.
    connect(edFilter, &QLineEdit::returnPressed, this, [this] {
        if (QTreeWidgetItem* item = lstDecoders->currentItem(); item && !item->isHidden())
            Choose(item->text(0).toStdString());
    });
    // Fires for a click, for the arrow keys and for Filter's setCurrentItem, so each of these
    // replaces the stack. Code that moves the current item without wanting that must block the
    // list's signals, as LoadStored does.
    connect(lstDecoders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) Choose(item->text(0).toStdString());
    });
    connect(btnStackOn, &QPushButton::clicked, this, &TfrmPluginDecoders::StackOn);
    connect(btnUnstack, &QPushButton::clicked, this, &TfrmPluginDecoders::Unstack);
}

TfrmPluginDecoders::~TfrmPluginDecoders() = default;

// To be called before the dialog is shown. Availability is checked on each call, but the list is
// filled and the stored stack loaded only once, so a later call keeps the stack and settings as
// the user left them.
bool TfrmPluginDecoders::Prepare() {
    if (!FPlugin.Available()) {
        FMessages.Information("sigrok decoders", FPlugin.Problem() + "\n" + InstallHint);
        return false;
    }
    if (FPrepared) return true;
    const auto& decoders = FPlugin.Decoders();
    if (decoders.empty()) {
        FMessages.Error("sigrok decoders",
                        FPlugin.Problem().empty() ? "The plugin lists no decoders." : FPlugin.Problem());
        return false;
    }
    // Set only after the decoder list proved non-empty, so a failed attempt is tried again at the
    // next call.
    FPrepared = true;
    // Keeps a change of the current item during filling from reaching Choose, which would set a
    // stack before LoadStored brings back the stored one.
    const QSignalBlocker block(lstDecoders);
    for (const TPluginDecoder& d : decoders) {
        auto* item = new QTreeWidgetItem(lstDecoders, {Utf8(d.Id), Utf8(d.LongName + ": " + d.Description)});
        item->setToolTip(1, Utf8(d.Description));
    }
    lstDecoders->resizeColumnToContents(0);
    LoadStored();
    return true;
}

std::vector<std::string> TfrmPluginDecoders::StackIds() const {
    return FStack;
}

// Hides the rows that match in neither id, description nor name, and makes the best match current,
// which in turn runs Choose. Ranks go from 0 (best) to 3 (hidden): for "spi", an id "SPI" ranks 0,
// "spiflash" ranks 1, and a decoder with "spi" only in its description ranks 2.
void TfrmPluginDecoders::Filter(const QString& text) {
    const QString needle = text.trimmed();
    // The decoder whose id is what was typed, else the first whose id starts so, else the first match.
    QTreeWidgetItem* best = nullptr;
    int bestRank = 3;
    // Row i of the list is decoder i, because Prepare adds them in this order and the list is not
    // sorted. Turning on sorting would break the lookup of Name below.
    const auto& decoders = FPlugin.Decoders();
    for (int i = 0; i < lstDecoders->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstDecoders->topLevelItem(i);
        const QString id = item->text(0);
        const bool shown = id.contains(needle, Qt::CaseInsensitive) ||
                           item->text(1).contains(needle, Qt::CaseInsensitive) ||
                           Utf8(decoders[std::size_t(i)].Name).contains(needle, Qt::CaseInsensitive);
        item->setHidden(!shown);
        const int rank = !shown                                         ? 3
                         : id.compare(needle, Qt::CaseInsensitive) == 0 ? 0
                         : id.startsWith(needle, Qt::CaseInsensitive)   ? 1
                                                                        : 2;
        // Strictly less, so the first of several equal matches wins. Starting from rank 3 means a
        // hidden row is never picked.
        if (rank < bestRank) {
            best = item;
            bestRank = rank;
        }
    }
    // An empty filter matches every row with rank 1. Without the second test, clearing the filter
    // would jump to the first decoder and replace the stack.
    if (best && !needle.isEmpty()) lstDecoders->setCurrentItem(best);
}

// Element i is the description of our channel i, so the positions can serve as channel numbers
// when PresetPluginChannels matches them to a decoder's channels.
std::vector<std::string> TfrmPluginDecoders::OurNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < FChannels.AvailableChannelCount(); ++i)
        names.push_back(FChannels.Channel(i).Description);
    return names;
}

// Returns early when the stack is already this decoder alone, which avoids a needless rebuild.
// Otherwise KeepSettings must come before BuildSettings, since the rebuild deletes the widgets it
// reads.
void TfrmPluginDecoders::Choose(const std::string& id) {
    if (FStack.size() == 1 && FStack[0] == id) return;
    KeepSettings();
    FStack = {id};
    BuildSettings();
}

// The new id has to be read from the combo box before BuildSettings, which clears and refills that
// box for the new top.
void TfrmPluginDecoders::StackOn() {
    if (cbStackOn->currentIndex() < 0 || FStack.empty()) return;
    KeepSettings();
    FStack.push_back(cbStackOn->currentData().toString().toStdString());
    BuildSettings();
}

// The bottom decoder stays; it is replaced through Choose, not removed.
void TfrmPluginDecoders::Unstack() {
    if (FStack.size() < 2) return;
    KeepSettings();
    FStack.pop_back();
    BuildSettings();
}

// Rebuilds the whole panel from FStack: one group box and one FEntries element for each decoder
// found. Values come from FSetups where the decoder was set up before, else from the channel
// preset and the option defaults. Callers that change the stack run KeepSettings first, or edits
// in the old widgets are lost.
void TfrmPluginDecoders::BuildSettings() {
    // Cleared before the widgets are deleted, because the entries hold plain pointers to them.
    FEntries.clear();
    // takeAt hands over the layout item but not its widget, so both are deleted. The stretch at
    // the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem* item = FSettingsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lstStack->clear();
    cbStackOn->clear();
    const std::vector<std::string> names = OurNames();
    for (const std::string& id : FStack) {
        std::string why;
        const TPluginDecoder* d = FPlugin.Find(id, &why);
        if (!d) {
            lblInfo->setText(Utf8(why));
            continue;
        }
        lstStack->addItem(Utf8(d->Id + " (" + d->LongName + ")"));
        TEntryWidgets e;
        e.Decoder = d;
        const auto known = FSetups.find(d->Id);
        const TPluginEntrySetup* kept = known == FSetups.end() ? nullptr : &known->second;
        const std::vector<int> preset = PresetPluginChannels(*d, names);
        auto* box = new QGroupBox(Utf8(d->Name + " (" + d->Id + ")"), FSettingsPanel);
        box->setObjectName(Utf8("gb_" + d->Id));
        auto* form = new QFormLayout(box);
        for (std::size_t c = 0; c < d->Channels.size(); ++c) {
            const TPluginChannel& ch = d->Channels[c];
            auto* combo = new QComboBox(box);
            combo->setObjectName(Utf8("cbChannel_" + d->Id + "_" + ch.Id));
            combo->addItem("<none>", -1);
            for (int i = 0; i < FChannels.AvailableChannelCount(); ++i)
                combo->addItem(Utf8(FChannels.ChannelLabel(i)), i);
            // A kept setup may have fewer channels than the decoder; the ones it lacks fall back
            // to the preset.
            const int ours = kept && c < kept->Channels.size() ? kept->Channels[c] : preset[c];
            combo->setCurrentIndex(std::max(0, combo->findData(ours)));
            combo->setToolTip(Utf8(ch.Description));
            form->addRow(Utf8(ch.Name + (ch.Required ? " *" : "") + ":"), combo);
            e.Channels.push_back(combo);
        }
        for (std::size_t o = 0; o < d->Options.size(); ++o) {
            const TPluginOption& opt = d->Options[o];
            const std::string value = kept && o < kept->Options.size() ? kept->Options[o] : opt.Default;
            const std::string name = d->Id + "_" + opt.Id;
            QWidget* editor = nullptr;
            if (!opt.Values.empty()) {
                auto* combo = new QComboBox(box);
                for (const auto& v : opt.Values)
                    combo->addItem(Utf8(v));
                // A value that is not among the choices selects the first choice, as findText then
                // returns -1.
                combo->setCurrentIndex(std::max(0, combo->findText(Utf8(value))));
                editor = combo;
            } else {
                auto* line = new QLineEdit(Utf8(value), box);
                editor = line;
            }
            editor->setObjectName(Utf8("ed_" + name));
            auto* row = new QHBoxLayout;
            row->addWidget(editor, 1);
            auto* type = new QLabel(Utf8(std::string(TypeText(opt.Type)) + ", default " +
                                         (opt.Default.empty() ? "none" : opt.Default)),
                                    box);
            type->setEnabled(false);
            row->addWidget(type);
            QCheckBox* confirm = nullptr;
            const auto stored = FUnconfirmed.find(d->Id + "." + opt.Id);
            // True only while the value is still the one LoadStored noted. Once KeepSettings has
            // seen the box checked, the note is gone and the box starts checked.
            const bool fromFile = stored != FUnconfirmed.end() && stored->second == value;
            // Asked for the current value and also for an empty one, so the check box can be there
            // even if the present value alone would not call for it.
            if (PluginOptionNamesProgram(opt, value) || PluginOptionNamesProgram(opt, {})) {
                // A program or a path kept in the settings file runs only once the user says so here.
                confirm = new QCheckBox("Use it", box);
                confirm->setObjectName(Utf8("chkConfirm_" + name));
                confirm->setChecked(!fromFile);
                confirm->setToolTip("This option names a program or a file the decoder uses.");
                row->addWidget(confirm);
                // textEdited is sent for the user's typing, not for setText, so only a value typed
                // here counts as confirmed.
                if (auto* line = qobject_cast<QLineEdit*>(editor))
                    connect(line, &QLineEdit::textEdited, confirm, [confirm] { confirm->setChecked(true); });
            }
            editor->setToolTip(Utf8(opt.Description));
            form->addRow(Utf8(opt.Description + ":"), row);
            e.Options.push_back(editor);
            // Pushed even when null, so that Confirmed, Options and the decoder's own option list
            // share one index. Decode and KeepSettings depend on that.
            e.Confirmed.push_back(confirm);
        }
        if (d->Channels.empty() && d->Options.empty()) form->addRow(new QLabel("No settings.", box));
        FSettingsLayout->addWidget(box);
        // At once, not at the layout's next turn: the settings follow what was just typed into the filter.
        box->setVisible(true);
        FEntries.push_back(std::move(e));
    }
    FSettingsLayout->addStretch();
    // The last entry is the top of the stack. Only decoders that accept its output are offered for
    // stacking, so the offer changes with each decoder added or removed.
    if (!FEntries.empty()) {
        const TPluginDecoder& top = *FEntries.back().Decoder;
        lblInfo->setText(Utf8(top.LongName + ": " + top.Description));
        for (const TPluginDecoder& d : FPlugin.Decoders())
            if (d.TakesOutputOf(top)) cbStackOn->addItem(Utf8(d.Id + " (" + d.LongName + ")"), Utf8(d.Id));
    }
    cbStackOn->setEnabled(cbStackOn->count() > 0);
    btnStackOn->setEnabled(cbStackOn->count() > 0);
    btnUnstack->setEnabled(FStack.size() > 1);
}

TPluginEntrySetup TfrmPluginDecoders::SetupOf(const TEntryWidgets& e) const {
    TPluginEntrySetup s{e.Decoder->Id, {}, {}};
    for (const QComboBox* c : e.Channels)
        s.Channels.push_back(c->currentData().toInt());
    for (const QWidget* o : e.Options)
        s.Options.push_back(OptionText(o));
    return s;
}

// Saves under the decoder id, so a decoder taken off the stack and chosen again gets its last
// settings back. An option left unchecked keeps its FUnconfirmed note and is asked about again.
void TfrmPluginDecoders::KeepSettings() {
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const TEntryWidgets& e = FEntries[i];
        FSetups[e.Decoder->Id] = SetupOf(e);
        // Confirmed here: no longer the settings file's word.
        for (std::size_t o = 0; o < e.Confirmed.size(); ++o)
            if (e.Confirmed[o] && e.Confirmed[o]->isChecked())
                FUnconfirmed.erase(e.Decoder->Id + "." + e.Decoder->Options[o].Id);
    }
}

// Checks the entire stack before anything is kept, stored or run, so a refused option or setup
// leaves the settings file untouched and the dialog open.
void TfrmPluginDecoders::Decode() {
    if (FEntries.empty()) {
        FMessages.Warning("sigrok decoders", "Choose a decoder first.");
        return;
    }
    std::vector<TPluginStackEntry> stack;
    for (const TEntryWidgets& e : FEntries) {
        const TPluginDecoder& d = *e.Decoder;
        const TPluginEntrySetup setup = SetupOf(e);
        for (std::size_t o = 0; o < d.Options.size(); ++o) {
            const std::string& value = setup.Options[o];
            // The decoder's own default needs no confirmation. Any other value with an unchecked
            // box stops the decode and puts the focus on that box.
            if (e.Confirmed[o] && !e.Confirmed[o]->isChecked() && value != d.Options[o].Default) {
                FMessages.Warning("sigrok decoders",
                                  "The option \"" + d.Options[o].Description + "\" of " + d.Id +
                                      " names a program or a file (" + value +
                                      "). Check \"Use it\" beside it to let the decoder use it.");
                e.Confirmed[o]->setFocus();
                return;
            }
        }
        TPluginStackEntry entry;
        // An empty string means that entry was filled; otherwise the string is the reason shown to
        // the user.
        if (const std::string why = BuildPluginStackEntry(d, setup, entry); !why.empty()) {
            FMessages.Warning("sigrok decoders", why);
            return;
        }
        stack.push_back(std::move(entry));
    }
    // Must precede Store, which writes from FSetups and not from the widgets.
    KeepSettings();
    Store();
    // The dialog closes only when rows were delivered. After a cancel, an error or an empty result
    // it stays open, so the settings can be changed and tried again.
    if (Run(std::move(stack))) accept();
}

// Starts the job, then waits in a local event loop while a timer moves finished annotations into
// the row builder. The window keeps repainting and Cancel keeps working, and the call returns only
// after the job has ended.
bool TfrmPluginDecoders::Run(std::vector<TPluginStackEntry> stack) {
    std::vector<const TPluginDecoder*> decoders;
    for (const TEntryWidgets& e : FEntries)
        decoders.push_back(e.Decoder);
    TPluginRowBuilder rows(
        decoders, FRecord.SampleRate(), FRecord.TriggerPosition(), [](const std::string& s) {
            return QString::fromStdString(s).toLatin1().toStdString(); // what Latin-1 lacks becomes '?'
        });
    TPluginRun run;
    run.Stack = std::move(stack);
    run.SampleRate = FRecord.SampleRate();

    // The range is in thousandths, whatever the size of the record.
    QProgressDialog progress("Decoding...", "Cancel", 0, 1000, this);
    progress.setObjectName("dlgDecodeProgress");
    progress.setWindowTitle("sigrok decoders");
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Auto close and auto reset are off because the bar can reach 1000 before the job reports that
    // it is finished, and the dialog should stay up until then.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    progress.show();
    TPluginDecodeJob job(FPlugin, FRecord.Store(), std::move(run));
    QEventLoop loop;
    QTimer poll;
    // Used by the timer and once more after the loop, both on this thread, so rows needs no lock
    // of its own.
    const auto take = [&] {
        for (const TPluginAnnotation& a : job.Take())
            rows.Add(a);
    };
    connect(&poll, &QTimer::timeout, &loop, [&] {
        take();
        // The test avoids a division by zero while the total is not known. With 1 of 4 parts done
        // the bar gets 1 * 1000 / 4 = 250; multiplying first keeps the fraction that integer
        // division would drop.
        if (job.Total() > 0) progress.setValue(int(job.Done() * 1000 / job.Total()));
        progress.setLabelText(QString("Decoding... %1 annotations").arg(rows.Count()));
        if (job.Finished()) loop.quit();
    });
    // Only asks the job to stop. The loop runs on until Finished is true, so the job is not
    // destroyed here while still at work.
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        progress.setLabelText("Cancelling...");
        job.Cancel();
    });
    // Polls 25 times a second, often enough for a smooth bar without a signal for each annotation.
    poll.start(40);
    loop.exec();
    // Annotations may arrive between the last timed take and the moment Finished turned true;
    // without this call they would be missing from the rows.
    take();
    progress.hide();
    switch (job.End()) {
    case TPluginRunEnd::Cancelled:
        lblInfo->setText("Decoding cancelled.");
        return false;
    case TPluginRunEnd::Failed:
        FMessages.Error("sigrok decoders", job.Error());
        return false;
    case TPluginRunEnd::Done:
        break;
    }
    std::vector<TDecoderRow> result = rows.Rows();
    if (result.empty()) {
        FMessages.Information("sigrok decoders", "The decoders found nothing in this record.");
        return false;
    }
    // The callback may be unset, and calling an empty std::function throws.
    if (Decoded) Decoded(rows.KeyPrefix(), std::move(result));
    return true;
}

// Brings back the stored stack with its settings and fills FSetups and FUnconfirmed before
// BuildSettings reads them. With nothing stored, the stack is empty and the panel shows no
// decoder.
void TfrmPluginDecoders::LoadStored() {
    const TSettingsFile& s = Settings();
    std::vector<std::string> stack;
    const std::string text = s.ReadString(Section, "Stack", "");
    // Splits at commas: "a,b" gives "a" from position 0, then from = 2 gives "b" and from = 4 ends
    // the loop. min turns the npos of the last part into the text's length, and a trailing comma
    // adds no empty id.
    for (std::size_t from = 0; from < text.size();) {
        const auto comma = std::min(text.find(',', from), text.size());
        stack.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    std::vector<std::string> found;
    for (const std::string& id : stack) {
        const TPluginDecoder* d = FPlugin.Find(id);
        // Stops at the first id that is unknown or cannot take the output of the one below. The
        // part beneath it is kept, since whatever was above would have lost its input.
        if (!d || (!found.empty() && !d->TakesOutputOf(*FPlugin.Find(found.back())))) break;
        found.push_back(id);
        TPluginEntrySetup setup{id, PresetPluginChannels(*d, OurNames()), {}};
        for (std::size_t c = 0; c < d->Channels.size(); ++c) {
            // The preset serves as the default, so a channel without a stored number keeps its
            // match by name.
            const int ours = s.ReadInteger(Section, id + ".ch." + d->Channels[c].Id, setup.Channels[c]);
            if (ours >= -1 && ours < TChannelModel::ChannelCount) setup.Channels[c] = ours;
        }
        for (const TPluginOption& o : d->Options) {
            const std::string value = s.ReadString(Section, id + ".opt." + o.Id, o.Default);
            setup.Options.push_back(value);
            // Notes a stored value that differs from the default and names a program, so
            // BuildSettings shows its box unchecked and Decode waits for the user.
            if (value != o.Default && PluginOptionNamesProgram(o, value))
                FUnconfirmed[id + "." + o.Id] = value;
        }
        FSetups[id] = std::move(setup);
    }
    FStack = found;
    if (!FStack.empty()) {
        // Without the blocker, selecting the bottom decoder would run Choose and cut a restored
        // stack of several decoders down to that one.
        const QSignalBlocker block(lstDecoders);
        const auto items = lstDecoders->findItems(Utf8(FStack[0]), Qt::MatchExactly, 0);
        if (!items.empty()) lstDecoders->setCurrentItem(items[0]);
    }
    BuildSettings();
}

// Writes the stack and, for its decoders only, keys such as "id.ch.channel" and "id.opt.option".
// Settings stored earlier for other decoders are not touched. LoadStored builds the same keys, so
// the two must change together.
void TfrmPluginDecoders::Store() const {
    TSettingsFile& s = Settings();
    s.BeginUpdate();
    s.WriteString(Section, "Stack", Join(FStack));
    for (const std::string& id : FStack) {
        const auto it = FSetups.find(id);
        const TPluginDecoder* d = FPlugin.Find(id);
        if (it == FSetups.end() || !d) continue;
        // Bounded by both lists, because the kept setup and the decoder's metadata need not have
        // the same length.
        for (std::size_t c = 0; c < d->Channels.size() && c < it->second.Channels.size(); ++c)
            s.WriteInteger(Section, id + ".ch." + d->Channels[c].Id, it->second.Channels[c]);
        for (std::size_t o = 0; o < d->Options.size() && o < it->second.Options.size(); ++o)
            s.WriteString(Section, id + ".opt." + d->Options[o].Id, it->second.Options[o]);
    }
    s.EndUpdate();
}
