// TListModel: building the Text view's columns, header and visible lines, and its commands.
#include "TListModel.h"

#include "core/TDataHold.h"
#include "core/TDisplayList.h"
#include "core/TRecord.h"
#include "core/TViewNavigator.h"
#include "core/uINIfile.h"
#include "core/uTimebase.h"
#include "uListText.h"

#include <algorithm>

namespace {
// The Text view's keys, read and written with the other window settings.
constexpr const char* Section = "GUI";
// Keeps the Text view's state and builds its header and just the lines on screen. RefreshList
// works out the channel mask, the columns and the scroll range for the current record, rows, size
// and mode, and FillLines then reads the visible lines from the scroll position on. A line number
// has one of three meanings, a sample, a run of unchanged shown channels or a row of the decoder
// listing, and LineOfPosition and LinePosition convert between it and a sample. KeyDown scrolls
// first, then refills, then selects, because refilling drops the selection.
constexpr const char* KeyStateView = "LV_STATEVIEW";
constexpr const char* KeyRelativeTimes = "LV_RELTIMES";
} // namespace

TListModel::TListModel(TRecord& record) : FRecord(record), FStore(record.Store()) {}

void TListModel::ReadSettings(const TSettingsFile& settings) {
    // The state listing is not among the stored settings; it needs a decoder row, which
    // RefreshList checks.
    FStateView = settings.ReadBool(Section, KeyStateView, true);
    FRelativeTimes = settings.ReadBool(Section, KeyRelativeTimes, false);
}

void TListModel::WriteSettings(TSettingsFile& settings) const {
    settings.WriteBool(Section, KeyStateView, FStateView);
    settings.WriteBool(Section, KeyRelativeTimes, FRelativeTimes);
}

int TListModel::RowCount() const {
    return FDisplayList ? std::min<int>(FDisplayList->Count, TDisplayList::MaxRows) : 0;
}

double TListModel::SampleRate() const {
    return FRecord.SampleRate();
}

// Cursor 2 is the trigger. Without a navigator the last positions given to MarkCursorLine stand in
// for the cursors, and at() throws on an index out of range.
int64_t TListModel::CursorPosition(int cursor) const {
    if (!FNavigator) return FMarkedPosition.at(static_cast<std::size_t>(cursor));
    return cursor == 2 ? FRecord.TriggerPosition() : FNavigator->CursorSample(cursor);
}

void TListModel::RefreshList(int listHeight, int headerHeight) {
    FListHeight = std::max(listHeight, 0);
    FHeaderHeight = std::max(headerHeight, 0);
    FLines.clear();
    FSelected = -1;

    const int rows = RowCount();
    // The mask comes first, as the state line count and the cursor lines below depend on it.
    // Channels that are not shown start no new state line.
    FChannelMask = 0;
    for (int i = 0; i < rows; ++i)
        FChannelMask |= FDisplayList->Rows[static_cast<std::size_t>(i)].Mask;

    FColumnWidth.fill(0);
    FColumnStart.fill(0);
    int start = FirstColumnStart;
    for (int i = 0; i < rows; ++i) {
        const int width = ListColumnWidth(FDisplayList->Rows[static_cast<std::size_t>(i)]);
        FColumnWidth[static_cast<std::size_t>(i)] = static_cast<uint16_t>(width);
        FColumnStart[static_cast<std::size_t>(i)] = static_cast<uint16_t>(start);
        // The 3 matches the three blanks FillLines puts after each value: a column of width 8
        // starting at s puts the next at s + 11.
        start += width + 3;
    }

    // A listing whose decoder row is gone gives way to the record's lines.
    if (FStateListing) FStateListing = FListing.Build(FRecord.Decodings());
    // The first two are counts, the third is the index of the last sample, so in those two modes
    // the largest position can lie one past the last line; SetScroll draws it back.
    const int64_t max = FStateListing ? FListing.Count()
                        : FStateView  ? FStateLines.LineCount(FStore, FChannelMask)
                                      : FStore.LastPosition();
    FVisibleLines = FListHeight / LineHeight;
    FScroll.SetMin(0);
    FScroll.SetPageSize(0);
    FScroll.SetMax(max);
    FScroll.SetPageSize(FVisibleLines - 1);
    FScroll.SmallChange = 1;
    FScroll.LargeChange = FVisibleLines * 8 / 10;
    FScroll.Enabled = max > FVisibleLines;
    SetScroll(FScroll.Position());

    // The cursor lines follow the new record, mask and mode; otherwise they would point at the
    // lines of the record shown before.
    for (int k = 0; k < CursorCount; ++k) {
        const int64_t line = LineOfPosition(CursorPosition(k));
        FCursorLine[static_cast<std::size_t>(k)] = line;
        FScroll.Marks[static_cast<std::size_t>(k)] = line;
    }

    FHeaderLines = std::min(FHeaderHeight / HeaderLineHeight, FStateListing ? 1 : rows);
    FillNames();
    FillLines();
}

void TListModel::FillNames() {
    FNames.clear();
    if (FStateListing) {
        if (FHeaderLines > 0) FNames.push_back(std::string(FirstColumnStart, ' ') + "|" + FListing.Name());
        return;
    }
    const int rows = RowCount();
    const int n = std::min(FHeaderLines, rows);
    for (int k = 0; k < n; ++k) {
        std::string line;
        // Names are dealt over the n header lines in turn, so each has the width of n columns:
        // with 3 lines and 7 rows the first line holds rows 0, 3 and 6. n is at least 1 here, so
        // the step is never zero.
        for (int r = k; r < rows; r += n) {
            std::string piece = "|" + FDisplayList->Rows[static_cast<std::size_t>(r)].Name;
            if (r + n < rows) {
                // Cuts the name so that a blank is left before the next bar; the last name of a
                // line runs on uncut.
                const int room = ColumnStart(r + n) - ColumnStart(r) - 1;
                piece.resize(static_cast<std::size_t>(
                    std::min<int>(std::max(room, 0), static_cast<int>(piece.size()))));
            }
            const auto at = static_cast<std::size_t>(ColumnStart(r));
            if (line.size() < at) line.append(at - line.size(), ' ');
            line += piece;
        }
        FNames.push_back(std::move(line));
    }
}

void TListModel::FillLines() {
    FLines.clear();
    FSelected = -1;
    if (FVisibleLines <= 0) return;
    if (FStateListing) {
        FillListingLines();
        return;
    }
    const int64_t last = FStore.LastPosition();
    const int64_t p = FScroll.Position();
    const int rows = RowCount();
    const double rate = SampleRate();
    const int64_t trigger = CursorPosition(2);

    int64_t previous = 0;
    int64_t current = p;
    if (FStateView) {
        // A position past the last line (a bar of one or two lines can reach it) shows no line
        // rather than a made-up one at the end of the record.
        if (p >= FStateLines.LineCount(FStore, FChannelMask)) return;
        if (p > 0) {
            // Finding line p - 1 and seeking one change on gives both positions a relative time
            // needs. The seek relies on the store's cursor being left on the position just found.
            previous = PositionOfStateLine(p - 1);
            FStore.SeekChange(FChannelMask, true, last);
            current = FStore.CursorPosition();
        }
    }

    std::string line;
    while (static_cast<int>(FLines.size()) < FVisibleLines) {
        if (!FStateView && current > last) break;
        line = FStateView && FRelativeTimes ? RelativePrefix(current - previous, rate)
                                            : TriggerPrefix(current - trigger, rate);
        const uint32_t value = FStore.ValueAt(current);
        for (int i = 0; i < rows; ++i) {
            line += PadLeft(ValueText(*FDisplayList, value, i), static_cast<std::size_t>(ColumnWidth(i)));
            line += "   ";
        }
        FLines.push_back(line);
        if (FStateView) {
            // Without a further change the line just added was the last state; current is then not
            // used again.
            const bool found = FStore.SeekChange(FChannelMask, true, last);
            previous = current;
            current = FStore.CursorPosition();
            if (!found) break;
        } else {
            ++current;
        }
    }
}

void TListModel::FillListingLines() {
    const double rate = SampleRate();
    for (int64_t n = FScroll.Position();
         n < FListing.Count() && static_cast<int>(FLines.size()) < FVisibleLines; ++n)
        FLines.push_back(FListing.Line(n, rate, FRelativeTimes));
}

int64_t TListModel::PositionOfStateLine(int64_t n) {
    return FStateLines.PositionOfStateLine(FStore, FChannelMask, n);
}

int64_t TListModel::StateLineOfPosition(int64_t t) {
    return FStateLines.StateLineOfPosition(FStore, FChannelMask, t);
}

int64_t TListModel::LineOfPosition(int64_t position) {
    if (FStateListing) return FListing.LineOfPosition(position);
    return FStateView ? StateLineOfPosition(position) : position;
}

// True when the visible lines are affected, because the cursor's line is now among them or was
// before the move. The old line has to be read before it is overwritten.
bool TListModel::MarkCursorLine(int cursor, int64_t position) {
    if (cursor < 0 || cursor >= CursorCount) return false;
    const auto k = static_cast<std::size_t>(cursor);
    FMarkedPosition[k] = position;
    const int64_t line = LineOfPosition(position);
    const int64_t old = FCursorLine[k];
    FScroll.Marks[k] = line;
    FCursorLine[k] = line;
    const int64_t first = FScroll.Position();
    const auto shown = [&](int64_t l) { return l >= first && l - first < FVisibleLines; };
    return shown(line) || shown(old);
}

void TListModel::SetScroll(int64_t position) {
    FScroll.SetPosition(position);
    if (FStateListing) {
        if (FScroll.Position() > FListing.Count() - 1)
            FScroll.SetPosition(std::max<int64_t>(FListing.Count() - 1, 0));
    } else if (FStateView) {
        // Keep the first line on a real state line.
        const int64_t lastLine = std::max<int64_t>(FStateLines.LineCount(FStore, FChannelMask) - 1, 0);
        if (FScroll.Position() > lastLine) FScroll.SetPosition(lastLine);
    }
}

// Unlike SetScroll it keeps a position past the last state line, which FillLines then answers with
// no lines.
void TListModel::ScrollBarMoved(int64_t position) {
    FScroll.SetPosition(position);
    FillLines();
}

void TListModel::SetSelected(int line) {
    FSelected = line >= 0 && line < static_cast<int>(FLines.size()) ? line : -1;
}

void TListModel::SelectLast() {
    // On an empty list this passes -1, which SetSelected takes as no selection.
    SetSelected(static_cast<int>(FLines.size()) - 1);
}

TListModel::TLineRole TListModel::LineRole(int line) const {
    const int64_t number = FScroll.Position() + line;
    // The first match wins, so a selected line that holds a cursor or the trigger keeps that role,
    // and the trigger goes before both cursors.
    if (number == FCursorLine[2]) return TLineRole::Trigger;
    if (number == FCursorLine[0]) return TLineRole::Cursor1;
    if (number == FCursorLine[1]) return TLineRole::Cursor2;
    if (line == FSelected) return TLineRole::Selected;
    return TLineRole::Normal;
}

int64_t TListModel::LinePosition(int line) {
    // With nothing selected line is -1 and the top line is taken, so PlaceCursor and
    // DoubleClickLine still have a position.
    const int64_t number = FScroll.Position() + std::max(line, 0);
    if (FStateListing) return FListing.Position(number);
    return FStateView ? PositionOfStateLine(number) : number;
}

void TListModel::ViewCursor(int cursor) {
    if (cursor < 0 || cursor >= CursorCount) return;
    const int64_t line = LineOfPosition(CursorPosition(cursor));
    SetScroll(std::max<int64_t>(line - FVisibleLines / 3, 0));
    FillLines();
}

void TListModel::ToggleStateView() {
    FStateView = !FStateView;
    RefreshList();
    for (int k = 0; k < CursorCount; ++k)
        MarkCursorLine(k, CursorPosition(k));
}

void TListModel::ToggleStateListing() {
    FStateListing = !FStateListing;
    // RefreshList clears the flag again when the listing cannot be built, so the view stays with
    // the record's lines.
    RefreshList();
    for (int k = 0; k < CursorCount; ++k)
        MarkCursorLine(k, CursorPosition(k));
}

bool TListModel::CanListStates() const {
    return TStateListing::Available(FRecord.Decodings());
}

void TListModel::ToggleRelativeTimes() {
    FRelativeTimes = !FRelativeTimes;
    FillLines();
}

void TListModel::PlaceCursor(int cursor) {
    // The trigger, cursor 2, cannot be moved from here.
    if (cursor < 0 || cursor > 1) return;
    const int64_t position = LinePosition(FSelected);
    if (FNavigator) FNavigator->MoveCursor(cursor, position);
}

void TListModel::DoubleClickLine() {
    const int64_t position = LinePosition(FSelected);
    if (!FNavigator) return;
    FNavigator->CenterOn(position);
    FNavigator->MoveCursor(3, position);
}

// False means that nothing was changed: the paging and arrow keys scroll only from the first or
// last visible line, and other cases are left to the caller.
bool TListModel::KeyDown(TListKey key) {
    const int64_t p = FScroll.Position();
    const int64_t max = FScroll.Max();
    const int64_t visible = FVisibleLines;
    const bool lastSelected = ListFull() && FSelected == FVisibleLines - 1;
    switch (key) {
    case TListKey::Home:
        SetScroll(0);
        FillLines();
        SetSelected(0);
        return true;
    case TListKey::End:
        // With max 1000 and 40 visible lines the list starts at 960.
        SetScroll(max > visible ? max - visible : max);
        FillLines();
        SelectLast();
        return true;
    case TListKey::PageUp:
    case TListKey::Up:
        if (FSelected != 0 || p <= 0) return false;
        SetScroll(key == TListKey::Up ? p - 1 : std::max<int64_t>(p - visible, 0));
        FillLines();
        SetSelected(0);
        return true;
    case TListKey::PageDown:
    case TListKey::Down:
        if (!lastSelected || p >= max) return false;
        if (key == TListKey::Down) {
            SetScroll(p + 1);
        } else {
            // Near the end the page stops at the last full page, but never turns back.
            SetScroll(p < max - visible ? p + visible : std::max(p, max - visible));
        }
        FillLines();
        SelectLast();
        return true;
    }
    return false;
}

void TListModel::Wheel(int delta) {
    const int64_t p = FScroll.Position();
    if (delta / 120 > 0) {
        if (p > 0) SetScroll(p - 1);
    } else if (ListFull() && p < FScroll.Max()) {
        SetScroll(p + 1);
    }
    // Runs even when the position stayed, so each call drops the selection.
    FillLines();
}
