// TViewModel: the view operations over viewport and cursors, and the notices they send.
#include "TViewModel.h"

#include "TScrollBarModel.h"
#include "TViewWidgets.h"
#include "core/TChannelModel.h"
#include "core/TCursorLineListener.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/TStatusSink.h"
#include "core/uINIfile.h"
#include "core/uUtils.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Ties the viewport, the cursors, the input handling and the renderer of one record together and
// keeps the surrounding widgets in step. SetView clamps a requested view, applies it, updates the
// scroll bar and the zoom and position displays, has the picture drawn and places the cursors
// again. MoveCursor does the same for one cursor with the status texts, the bar's marks and the
// line listener. Host, status sink and line listener may be absent, while the scroll bar falls
// back on one the model owns, so it is used without a test.
TViewModel::TViewModel(TRecord& record, int parentWidth, int parentHeight)
    : FRecord(record), FStore(record.Store()), FViewport(FStore, parentWidth, parentHeight),
      FCursors(FStore, FViewport), FInput(*this), FRenderer(*this),
      FOwnScrollBar(std::make_unique<TScrollBarModel>()) {
    FScrollBar = FOwnScrollBar.get();
    SetScrollBar(nullptr);
}

// Null selects the model's own bar. Only the mark colours are handed over here; the range follows
// with the next SyncScrollBar and the mark positions with the next MoveCursor of each cursor.
void TViewModel::SetScrollBar(TScrollBarModel* bar) {
    FScrollBar = bar ? bar : FOwnScrollBar.get();
    for (const TCursorId id : {TCursorId::Cursor1, TCursorId::Cursor2, TCursorId::Trigger})
        FScrollBar->SetCursorColor(TCursorSet::Index(id), FCursors[id].Color);
}

void TViewModel::ReadSettings(const TSettingsFile& settings) {
    // The markers are created, and read their keys, in the order 2, 3, 4, 0, 1.
    for (const TCursorId id : {TCursorId::Trigger, TCursorId::CrossVertical, TCursorId::CrossHorizontal,
                               TCursorId::Cursor1, TCursorId::Cursor2}) {
        // Colours are kept in the settings as signed integers with the same bits, so 0xFF000000 is
        // written as -16777216 and the cast back on reading restores it.
        const auto fallback = static_cast<int32_t>(TCursorSet::DefaultColor(id));
        SetCursorColor(
            id, static_cast<uint32_t>(settings.ReadInteger("GUI", TCursorSet::ColorKey(id), fallback)));
    }
    FRenderer.ReadSettings(settings);
}

void TViewModel::WriteSettings(TSettingsFile& settings) const {
    for (const TCursorId id : TCursorSet::All)
        settings.WriteInteger("GUI", TCursorSet::ColorKey(id), static_cast<int32_t>(FCursors[id].Color));
    FRenderer.WriteSettings(settings);
}

void TViewModel::Render() {
    if (FHost) FHost->RenderDisplay();
}

void TViewModel::CursorChanged(TCursorId id) {
    if (FHost) FHost->CursorChanged(TCursorSet::Index(id));
}

void TViewModel::SetInfo(const std::string& text) {
    FInfoText = text;
    if (FHost) FHost->SetInfoText(text);
}

void TViewModel::Status(int panel, const std::string& text) {
    if (FStatus) FStatus->SetStatusText(panel, text);
}

void TViewModel::TakeFocus() {
    if (FHost) FHost->TakeFocus();
}

double TViewModel::SampleRate() const {
    return FRecord.SampleRate();
}

// For a new record or new rows. It calls UpdateView directly, since SetView would return early if
// the numbers of the view happened to be the same. The drawing is requested by RefreshCursors,
// when it moves the trigger. The selection is dropped because row indices refer to the list that
// was just replaced.
void TViewModel::ResetView(int64_t position, double zoom) {
    if (FChannels) BuildDisplayList(DisplayList(), *FChannels);
    FCursors[TCursorId::Trigger].Sample = FRecord.TriggerPosition();
    UpdateView(position, zoom);
    RefreshCursors();
    SelectRow(-1);
    // A new record or new rows: the values at the cursors have changed even where the cursors have not.
    if (FHost) FHost->RefreshValues();
}

void TViewModel::SetView(int64_t position, double zoom) {
    const TViewport::TSpot spot = FViewport.Clamped(position, zoom);
    // Compared after clamping, so scrolling on at the end of the record causes no redraw and no
    // notices.
    if (FViewport.Shows(spot)) return;
    UpdateView(spot.Position, spot.Zoom);
    Render();
    RefreshCursors();
}

void TViewModel::CenterOn(int64_t sample) {
    SetView(FViewport.CenteredOn(sample), Zoom());
}

void TViewModel::SetZoom(double zoom) {
    if (!FViewport.CanZoomTo(zoom)) return;
    const TViewport::TSpot spot = FViewport.ZoomedTo(zoom);
    SetView(spot.Position, spot.Zoom);
}

void TViewModel::ZoomToRange(int64_t a, int64_t b) {
    const TViewport::TSpot spot = FViewport.Fitting(a, b);
    SetView(spot.Position, spot.Zoom);
}

// Hands the range straight to the viewport, without SetView's test for an unchanged view, so it
// redraws on every call.
void TViewModel::ShowRange(int64_t first, int64_t last) {
    FViewport.ShowRange(first, last);
    SyncScrollBar();
    ShowZoomAndPosition();
    Render();
    RefreshCursors();
}

void TViewModel::UpdateView(int64_t position, double zoom) {
    FViewport.Apply(position, zoom);
    SyncScrollBar();
    ShowZoomAndPosition();
}

// Copies the viewport's state into the bar. It has to run before ShowZoomAndPosition, which works
// out the position text from the bar.
void TViewModel::SyncScrollBar() {
    auto& bar = *FScrollBar;
    const int64_t lp = FViewport.LastPosition();
    if (Zoom() > TViewport::WholeRecordZoom) {
        bar.SetEnabled(true);
        // Notice is off in these calls because the bar follows the view here; OnChange would
        // report the update as if the user had scrolled.
        bar.SetParams(0, lp, 0, Position(), false);
        const double v = FViewport.VisibleSpan();
        bar.SmallChange = RoundHalfEven(v * TViewport::SmallStepPart);
        bar.LargeChange = RoundHalfEven(v * TViewport::LargeStepPart);
        bar.SetParams(RoundHalfEven(v), lp, 0, Position(), false);
    } else {
        bar.SetEnabled(false);
        // The whole record is in view: a page as long as the range makes the thumb fill the track.
        bar.SetParams(lp, lp, 0, 0, false);
    }
}

void TViewModel::ShowZoomAndPosition() {
    if (FStatus) {
        const int32_t max = FViewport.MaxZoomStep();
        const int32_t step = max / 10;
        FStatus->SetZoomTrackBar(max, FViewport.ZoomStep(), step, step, step);
    }
    const auto& bar = *FScrollBar;
    if (!bar.Enabled()) {
        SetInfo("Position: 0.0%");
    } else if (bar.Max() == bar.PageSize()) {
        // Handled apart because the travel, Max less PageSize, is zero here and is the divisor
        // below.
        SetInfo("Position: 100%");
    } else {
        char text[32];
        // The percentage is of the bar's travel, not of the record: with Max 1000, PageSize 200
        // and position 400 it is 400 / 800, shown as 50.0.
        std::snprintf(text, sizeof text, "%3.1f",
                      static_cast<double>(bar.Position()) / static_cast<double>(bar.Max() - bar.PageSize()) *
                          100);
        SetInfo(std::string("Position: ") + text + "%");
    }
}

void TViewModel::AdjustSize(int parentClientWidth, int parentClientHeight) {
    FViewport.Resize(parentClientWidth, parentClientHeight);
    FCursors.FitToPanel();
    for (const TCursorId id : TCursorSet::All)
        CursorChanged(id);
}

void TViewModel::RefreshCursors() {
    MoveCursor(TCursorId::Trigger, FRecord.TriggerPosition());
    // The horizontal cross holds one end of the zoom area as a sample, so it is placed again when
    // the view changes under it.
    if (FInput.ZoomSelecting())
        MoveCursor(TCursorId::CrossHorizontal, FCursors.Sample(TCursorId::CrossHorizontal));
    // The active cursor moves last, so it stays the active one.
    const TCursorId active = FCursors.Active();
    const TCursorId other = active == TCursorId::Cursor2 ? TCursorId::Cursor1 : TCursorId::Cursor2;
    // Moving a user cursor makes it the active one, which is why the active cursor was read before
    // this call.
    MoveCursor(other, FCursors.Sample(other));
    MoveCursor(active, FCursors.Sample(active));
    for (const TCursorId id : TCursorSet::All)
        CursorChanged(id);
}

// Also called with a cursor's present sample, to bring its place on the screen and all dependent
// displays up to date after a change of view.
void TViewModel::MoveCursor(TCursorId id, int64_t s) {
    FCursors.Place(id, s);
    // Read back because the texts and marks below must show the sample the cursor set holds, which
    // need not be the one asked for.
    s = FCursors.Sample(id);
    // The picture shows the interval between the user cursors, so it follows them too.
    if (id == TCursorId::Trigger || TCursorSet::IsUserCursor(id)) Render();
    // SetActiveCursor sends the notices for both user cursors, so the single notice is needed only
    // in the other case.
    if (TCursorSet::IsUserCursor(id) && id != FCursors.Active())
        SetActiveCursor(id);
    else
        CursorChanged(id);
    if (id == TCursorId::Trigger) Status(1, "Trigger: " + DistanceText(s));
    if (TCursorSet::IsRecordCursor(id)) {
        // All three distances are rewritten whichever cursor moved, since the trigger shifts two
        // of them. With the trigger at 100 and the cursors at 150 and 400 they are 50, 300 and
        // 250.
        const int64_t t = FCursors.Sample(TCursorId::Trigger);
        const int64_t c0 = FCursors.Sample(TCursorId::Cursor1);
        const int64_t c1 = FCursors.Sample(TCursorId::Cursor2);
        Status(2, "1: " + DistanceText(c0 - t));
        Status(3, "2: " + DistanceText(c1 - t));
        Status(4, "Diff.: " + DistanceText(c1 - c0));
        if (FStatus) FStatus->StatusChanged();
        FScrollBar->SetCursorPosition(TCursorSet::Index(id), s);
        if (FLineListener) FLineListener->MarkCursorLine(TCursorSet::Index(id), s);
    }
    if (TCursorSet::IsUserCursor(id) && FHost) FHost->RefreshValues();
}

// A number that names no cursor is ignored here, whereas Cursor throws for it.
void TViewModel::MoveCursor(int cursor, int64_t sample) {
    if (const auto id = TCursorSet::IdOf(cursor)) MoveCursor(*id, sample);
}

void TViewModel::PlaceCursor(TCursorId id, int64_t s) {
    if (!TCursorSet::IsUserCursor(id)) throw std::invalid_argument("Snapping works only with cursor 0/1");
    s = std::min(s, FViewport.LastPosition());
    // The hover row may be left over from a longer list, so it is checked against the present
    // count; without a valid row the cursor is placed unsnapped.
    if (FHoverRow >= 0 && FHoverRow < DisplayList().Count)
        s = FCursors.Snapped(s, DisplayList().Rows[static_cast<std::size_t>(FHoverRow)].Mask);
    MoveCursor(id, s);
    // The row snapped against becomes the selected one, so JumpToChange goes on along it even when
    // the pointer moves to another row. A hover row of -1 clears the selection.
    SelectRow(FHoverRow);
}

void TViewModel::CenterOnCursor(TCursorId id) {
    const bool user = TCursorSet::IsUserCursor(id);
    // A marker already shown stays where it is and the view does not scroll; only one not shown is
    // brought to the middle.
    if (!FCursors[id].Visible)
        CenterOn(FCursors.Sample(id));
    else if (user && FStatus)
        FStatus->StatusChanged();
    if (user) {
        FCursors.SetActive(id);
        CursorChanged(TCursorId::Cursor1);
        CursorChanged(TCursorId::Cursor2);
    }
}

void TViewModel::CenterOnCursor(int cursor) {
    if (const auto id = TCursorSet::IdOf(cursor)) CenterOnCursor(*id);
}

void TViewModel::JumpToChange(bool forward) {
    if (FHoverRow < 0 && FSelectedRow < 0) return;
    // The selected row goes before the hovered one.
    const int row = FSelectedRow >= 0 ? FSelectedRow : FHoverRow;
    if (row >= DisplayList().Count) return;
    const auto target =
        FCursors.ChangeFromActive(DisplayList().Rows[static_cast<std::size_t>(row)].Mask, forward);
    if (!target) return;
    // The move comes first because CenterOnCursor centres on the sample the cursor holds by then.
    MoveCursor(FCursors.Active(), *target);
    CenterOnCursor(FCursors.Active());
}

void TViewModel::Redraw() {
    Render();
}

int TViewModel::AddMarker(int64_t sample) {
    const int index = FRecord.Markers().Add(std::clamp<int64_t>(sample, 0, FViewport.LastPosition()));
    Render();
    return index;
}

int TViewModel::AddMarkerAtPointer() {
    return AddMarker(FCursors.Sample(TCursorId::CrossVertical));
}

bool TViewModel::JumpToMarker(bool forward) {
    const TMarkerList& markers = FRecord.Markers();
    // The search starts from Cursor1 and moves Cursor1, whichever user cursor is active;
    // MoveCursor then makes it the active one.
    const int next = markers.Next(FCursors.Sample(TCursorId::Cursor1), forward);
    if (next < 0) return false;
    MoveCursor(TCursorId::Cursor1, markers[next].Position);
    CenterOnCursor(TCursorId::Cursor1);
    return true;
}

void TViewModel::SetActiveCursor(TCursorId id) {
    if (!FCursors.SetActive(id)) return;
    CursorChanged(TCursorId::Cursor1);
    CursorChanged(TCursorId::Cursor2);
    if (FStatus) FStatus->StatusChanged();
}

void TViewModel::SelectRow(int row) {
    // An index outside the list becomes -1, so a selection is valid when it is made. The host is
    // told even if nothing changed.
    FSelectedRow = row >= 0 && row < DisplayList().Count ? row : -1;
    if (FHost) FHost->RowSelectionChanged();
}

void TViewModel::SetCursorColor(TCursorId id, uint32_t color) {
    FCursors[id].Color = color;
    // The bar has marks only for the two user cursors and the trigger; the index of a cross would
    // make it throw.
    if (TCursorSet::IsRecordCursor(id)) FScrollBar->SetCursorColor(TCursorSet::Index(id), color);
    CursorChanged(id);
}

void TViewModel::SetCursorColor(int cursor, uint32_t color) {
    if (const auto id = TCursorSet::IdOf(cursor)) SetCursorColor(*id, color);
}

std::array<std::vector<std::string>, 4> TViewModel::WidestStatusTexts() const {
    const int64_t lp = std::max<int64_t>(FViewport.LastPosition(), 0);
    // A record without a rate counts as one sample per second, which keeps the divisions below
    // away from zero.
    const double rate = SampleRate() > 0 ? SampleRate() : 1;
    // Every digit is as wide as 8 in the fonts in use; the times take all lengths between one sample and
    // the whole record.
    std::vector<std::string> times{FormatSI(2, double(lp) / rate), FormatSI(2, -double(lp) / rate)};
    const double longest = double(lp) / rate;
    // Each pass covers one decade with times of one, two and three digits before the point: at 1
    // MHz the first pass adds 8.88888, 88.8888 and 888.888 microseconds. Times longer than the
    // record are left out.
    for (double t = 1 / rate; t <= longest; t *= 10)
        for (const double digits : {8.88888, 88.8888, 888.888})
            if (digits * t <= longest) times.push_back(FormatSI(2, -digits * t));
    std::array<std::vector<std::string>, 4> texts;
    // Rebuilds the form of TViewInput::DistanceText, so the two must change together. Entry 0
    // belongs to status panel 1, and so on. The times are mostly stored with a minus sign, which
    // is cut off when d is not negative.
    const auto add = [&](std::size_t panel, const std::string& prefix, int64_t d) {
        for (const auto& t : times)
            texts[panel].push_back(prefix + FormatGrouped(d) + " (" + (d < 0 ? t : t.substr(t[0] == '-')) +
                                   "s)");
    };
    add(0, "Trigger: ", lp);
    // KeyDown writes its key code to the same panel as the trigger text, so that text counts
    // towards the width too.
    texts[0].push_back("Pressed: 65535");
    add(1, "1: ", -lp);
    add(2, "2: ", -lp);
    add(3, "Diff.: ", -lp);
    return texts;
}

const TCursorState& TViewModel::Cursor(int cursor) const {
    const auto id = TCursorSet::IdOf(cursor);
    if (!id) throw std::out_of_range("no cursor " + std::to_string(cursor));
    return FCursors[*id];
}
