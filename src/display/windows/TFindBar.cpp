// TFindBar: the find bar's controls and how they turn into a search and a jump.
#include "TFindBar.h"

#include "core/TRecord.h"
#include "core/uUtils.h"
#include "display/TLogRenderer.h"
#include "display/TViewModel.h"
#include "find/uFindParse.h"
#include "find/uFindTarget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The entries of "Find", in order; the first three search the waveform rows' edges.
enum TWhat {
    // The combo box index is used directly as one of these values, so each entry needs its text at
    // the same place in WhatTexts. The edges must stay first and the decoder searches last,
    // because Search tests what <= AnyEdge and OnDecoderRow tests what >= Text.
    RisingEdge,
    FallingEdge,
    AnyEdge,
    HighLevel,
    LowLevel,
    HighPulse,
    LowPulse,
    Value,
    Pattern,
    Text,
    Regex,
    Bytes
};
// Fields hands these texts out and SetFields looks them up again, so fields taken before an entry
// was reworded no longer match and the bar keeps its current choice.
const char* const WhatTexts[] = {"Rising edge", "Falling edge", "Any edge",           "High level",
                                 "Low level",   "High pulse",   "Low pulse",          "Value",
                                 "Pattern",     "Text",         "Regular expression", "Bytes"};
// Text, Regex and Bytes (9 to 11) search decoder items. Pattern (8) falls just below and is
// handled apart, since it uses no row at all.
bool OnDecoderRow(int what) {
    return what >= Text;
}
} // namespace

TFindBar::TFindBar(TViewModel& view, QWidget* parent) : QWidget(parent), FView(view) {
    setObjectName("FindBar");
    FWhat = new QComboBox(this);
    FWhat->setObjectName("cbFindWhat");
    for (const char* t : WhatTexts)
        FWhat->addItem(t);
    // Set before the signals are connected: the handler runs FillRows, which needs FRow and the
    // edit fields to exist.
    FWhat->setCurrentIndex(Value);
    FRow = new QComboBox(this);
    FRow->setObjectName("cbFindRow");
    FValue = new QLineEdit(this);
    FValue->setObjectName("edFindValue");
    FValue->setPlaceholderText("value, pattern or text");
    FMin = new QLineEdit(this);
    FMin->setObjectName("edFindMin");
    FMin->setPlaceholderText("min");
    FMax = new QLineEdit(this);
    FMax->setObjectName("edFindMax");
    FMax->setPlaceholderText("max");
    FBetween = new QCheckBox("Between cursors", this);
    FBetween->setObjectName("cbFindBetween");
    FCount = new QLabel(this);
    FCount->setObjectName("lbFindCount");
    auto* prev = new QPushButton("Previous", this);
    prev->setObjectName("btnFindPrev");
    auto* next = new QPushButton("Next", this);
    next->setObjectName("btnFindNext");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnFindClose");
    FList = new QListWidget(this);
    FList->setObjectName("lwFindMatches");
    FList->setMaximumHeight(90);
    // Shown with the first matches: an empty list would only take height from the rows.
    FList->hide();

    auto* line = new QHBoxLayout;
    line->setContentsMargins(2, 2, 2, 2);
    line->addWidget(new QLabel("Find", this));
    line->addWidget(FWhat);
    line->addWidget(FRow);
    line->addWidget(FValue, 1);
    line->addWidget(FMin);
    line->addWidget(FMax);
    line->addWidget(FBetween);
    line->addWidget(prev);
    line->addWidget(next);
    line->addWidget(FCount);
    line->addWidget(close);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addLayout(line);
    all->addWidget(FList);

    // A change only marks the matches as out of date. The old list and ticks stay until the next
    // Step or Search, so typing does not scan the record at each key.
    const auto stale = [this] { FStale = true; };
    // FillRows blocks the signals of FRow, so the new row choice would not mark the search stale;
    // it is done here.
    connect(FWhat, &QComboBox::currentIndexChanged, this, [this, stale] {
        stale();
        FillRows();
    });
    connect(FRow, &QComboBox::currentIndexChanged, this, stale);
    // textEdited comes from typing only, not from setText, which is why SetFields marks the search
    // stale by itself.
    for (auto* e : {FValue, FMin, FMax}) {
        connect(e, &QLineEdit::textEdited, this, stale);
        connect(e, &QLineEdit::returnPressed, this, [this] { Step(true); });
    }
    connect(FBetween, &QCheckBox::toggled, this, stale);
    connect(prev, &QPushButton::clicked, this, [this] { Step(false); });
    connect(next, &QPushButton::clicked, this, [this] { Step(true); });
    // The ticks are held by the renderer, so hiding the bar would leave them in the picture; they
    // are cleared and the picture drawn again.
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        FView.Renderer().FindTicks.clear();
        FView.Redraw();
        FView.TakeFocus();
    });
    // ShowMatches adds one line per match in the session's order, so the list row is the match
    // index GoTo expects.
    connect(FList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { GoTo(FList->row(item)); });
    hide();
}

// Rebuilds the row choice for the selected kind of search and keeps the chosen row by its name,
// since its index may differ between two kinds or two display lists.
void TFindBar::FillRows() {
    const bool decoded = OnDecoderRow(FWhat->currentIndex());
    const QString before = FRow->currentText();
    // Clearing and adding entries would otherwise emit currentIndexChanged and mark the search
    // stale even when the same row is chosen again.
    QSignalBlocker block(FRow);
    FRow->clear();
    if (decoded) {
        const TDecoderRows& rows = FView.Record().Decodings();
        for (int r = 0; r < rows.Count(); ++r)
            FRow->addItem(QString::fromStdString(rows[r].Name), r);
    } else if (FWhat->currentIndex() != Pattern) {
        const TDisplayList& list = FView.DisplayList();
        // Value searches groups, the edge, level and pulse entries search single channels. The
        // entry carries its display list index because skipped rows shift the positions: with a
        // group at 0 and channels at 1 and 2, "High level" offers two entries holding 1 and 2.
        for (int k = 0; k < list.Count; ++k) {
            const auto& row = list.Rows[static_cast<std::size_t>(k)];
            if (row.IsGroup != (FWhat->currentIndex() == Value)) continue;
            FRow->addItem(QString::fromStdString(row.Name), k);
        }
    }
    // If the name is gone, the first entry stays chosen, as the combo box selects it when it is
    // added. For Pattern the box stays empty and is disabled below.
    const int at = FRow->findText(before);
    if (at >= 0) FRow->setCurrentIndex(at);
    FRow->setEnabled(FRow->count() > 0);
    const bool pulse = FWhat->currentIndex() == HighPulse || FWhat->currentIndex() == LowPulse;
    FMin->setVisible(pulse);
    FMax->setVisible(pulse);
}

void TFindBar::Open() {
    FillRows();
    show();
    FValue->setFocus();
    FValue->selectAll();
}

// Puts the fields into a query of strings, lets ParseFindQuery turn it into a condition, and
// touches the session only once that has succeeded.
bool TFindBar::Search() {
    const int what = FWhat->currentIndex();
    TFindQuery q;
    const std::string value = FValue->text().toStdString();
    const TDisplayList& list = FView.DisplayList();
    const TFindTarget target = FindTargetOf(list, FView.Store().RunLengthMode(), FView.SampleRate());
    // The number means a display list index or a decoder index, depending on what; -1 stands for
    // no row.
    const int row = FRow->currentIndex() >= 0 ? FRow->currentData().toInt() : -1;
    if (what == Pattern) {
        q.Pattern = value;
    } else if (OnDecoderRow(what)) {
        (what == Text ? q.Text : what == Regex ? q.Regex : q.Bytes) = value;
    } else if (row >= 0 && row < list.Count) {
        const auto& r = list.Rows[static_cast<std::size_t>(row)];
        if (what == Value) {
            q.Group = r.Name;
            q.Value = value;
        } else {
            // Channels are counted from 0 in the row and from 1 in the query: channel 4 is written
            // as "5".
            q.Channel = std::to_string(r.Channels[0] + 1);
            if (what <= AnyEdge)
                q.Edge = what == RisingEdge ? "rising" : what == FallingEdge ? "falling" : "any";
            if (what == HighLevel || what == LowLevel) q.Level = what == HighLevel ? "high" : "low";
            if (what == HighPulse || what == LowPulse) {
                q.Pulse = what == HighPulse ? "high" : "low";
                q.Min = FMin->text().toStdString();
                q.Max = FMax->text().toStdString();
            }
        }
    }
    // An empty error means the condition was accepted. A missing row is reported before parsing,
    // so the message names the real cause.
    std::string error;
    TFindCondition condition;
    if (!OnDecoderRow(what) && what != Pattern && row < 0)
        error = "no row to search";
    else if (OnDecoderRow(what) && row < 0)
        error = "no decoder row to search";
    else
        error = ParseFindQuery(q, target, condition);
    if (!error.empty()) {
        // A refused condition leaves the last matches as they were.
        FCount->setText(QString::fromStdString(error));
        return false;
    }
    int64_t from = 0, to = FView.Store().LastPosition();
    // The cursors may stand in either order: cursor 1 at 900 and cursor 2 at 200 search 200 to
    // 900. The range is read once, so when GoTo moves cursor 1 the matches stay those of this
    // range.
    if (FBetween->isChecked()) {
        from = FView.Cursors().Sample(TCursorId::Cursor1);
        to = FView.Cursors().Sample(TCursorId::Cursor2);
        if (from > to) std::swap(from, to);
    }
    if (OnDecoderRow(what)) {
        const TDecoderRow& r = FView.Record().Decodings()[row];
        FSession.SearchItems(r.Items, r.Offset, condition, from, to);
    } else {
        FSession.SearchSamples(FView.Store(), condition, FView.SampleRate(), from, to);
    }
    // Reached only after an accepted search. After a refusal the search stays due, and the next
    // Step tries it again.
    FStale = false;
    FSearchedLoad = FView.Store().LoadCount();
    ShowMatches();
    return true;
}

// With edited fields nothing runs here, as the user has not asked for that search yet; Step does
// it when pressed.
void TFindBar::RecordChanged() {
    if (isVisible() && !FStale && FSearchedLoad != FView.Store().LoadCount()) Search();
}

// The list shows positions from the trigger, while the ticks keep the sample positions of the
// record. A match at 1500 with the trigger at 1000 is listed as 500, but its tick is at 1500.
void TFindBar::ShowMatches() {
    FList->clear();
    const int64_t trigger = FView.Record().TriggerPosition();
    const double rate = FView.SampleRate();
    QStringList lines;
    for (const auto& m : FSession.Matches()) {
        const int64_t s = m.At - trigger;
        lines << QString::fromStdString(std::to_string(s) + " (" + FormatSI(2, double(s) / rate) + "s) " +
                                        m.Text);
    }
    FList->addItems(lines);
    FList->setVisible(!lines.isEmpty());
    FCount->setText(QString::fromStdString(FSession.CountText()));
    std::vector<int64_t>& ticks = FView.Renderer().FindTicks;
    ticks.clear();
    for (const auto& m : FSession.Matches())
        ticks.push_back(m.At);
    FView.Redraw();
}

// When the search is refused, the cursor stays and the reason remains in the count label. Stepping
// starts from cursor 1, so moving it by hand changes which match comes next.
void TFindBar::Step(bool forward) {
    // A new record has other matches.
    if ((FStale || FSearchedLoad != FView.Store().LoadCount()) && !Search()) return;
    GoTo(FSession.Step(FView.Cursors().Sample(TCursorId::Cursor1), forward));
}

// A negative index means there is no match to go to: only the count is refreshed, and cursor and
// view stay.
void TFindBar::GoTo(int match) {
    if (match < 0) {
        FCount->setText(QString::fromStdString(FSession.CountText()));
        return;
    }
    FSession.Select(match);
    const int64_t at = FSession.Matches()[static_cast<std::size_t>(match)].At;
    FView.MoveCursor(TCursorId::Cursor1, at);
    FView.CenterOnCursor(TCursorId::Cursor1);
    // This does not emit itemClicked, so GoTo is not entered again.
    FList->setCurrentRow(match);
    FCount->setText(QString::fromStdString(FSession.CountText()));
}

// isHidden tells whether the bar itself was closed; isVisible would also be false while a parent
// is not shown. The values are given by position and must follow the order of TFindFields.
TFindFields TFindBar::Fields() const {
    return {!isHidden(),
            FWhat->currentText().toStdString(),
            FRow->currentText().toStdString(),
            FValue->text().toStdString(),
            FMin->text().toStdString(),
            FMax->text().toStdString(),
            FBetween->isChecked()};
}

// The order matters: the kind of search decides which rows exist, so it is set first, then the
// rows are filled, then the row is looked up.
void TFindBar::SetFields(const TFindFields& fields) {
    // An entry or a row this program does not have keeps the bar's own.
    if (const int what = FWhat->findText(QString::fromStdString(fields.What)); what >= 0)
        FWhat->setCurrentIndex(what);
    // Called even though the handler of FWhat does it too, because setting the index it already
    // has emits nothing.
    FillRows();
    if (const int row = FRow->findText(QString::fromStdString(fields.Row)); row >= 0)
        FRow->setCurrentIndex(row);
    FValue->setText(QString::fromStdString(fields.Value));
    FMin->setText(QString::fromStdString(fields.Min));
    FMax->setText(QString::fromStdString(fields.Max));
    FBetween->setChecked(fields.Between);
    FStale = true;
    // Fields of a closed bar are only filled in; their search waits for the first Step.
    if (!fields.Open) return;
    show();
    Search();
}
