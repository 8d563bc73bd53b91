// TCursorSet: cursor places and shapes, snapping, change jumps and the value column's texts.
#include "TCursorSet.h"

#include "TViewport.h"
#include "core/TDataHold.h"
#include "core/TDisplayList.h"

#include <algorithm>

namespace {
// One entry per TCursorId value, so the enum and this table must change together.
constexpr uint32_t DefaultColors[TCursorSet::CursorCount] = {0xFF0000, 0xFF0000, 0x0000FF, 0xFFFF00,
                                                             0xFFFF00};
} // namespace

std::optional<TCursorId> TCursorSet::IdOf(int index) {
    if (index < 0 || index >= CursorCount) return std::nullopt;
    return static_cast<TCursorId>(index);
}

uint32_t TCursorSet::DefaultColor(TCursorId id) {
    return DefaultColors[Slot(id)];
}

// The enum value is part of the key: Trigger gives CURSOR2_COLOR. Renumbering the cursors would
// make them use each other's keys.
std::string TCursorSet::ColorKey(TCursorId id) {
    return "CURSOR" + std::to_string(Index(id)) + "_COLOR";
}

TCursorSet::TCursorSet(TDataHold& store, const TViewport& view) : FStore(store), FView(view) {
    for (const TCursorId id : All) {
        auto& c = (*this)[id];
        c.Color = DefaultColor(id);
        // Must be set before FitToPanel, which uses it to choose between stretching the width and
        // the height.
        c.Horizontal = id == TCursorId::CrossHorizontal;
        c.Top = MarkerTop;
        if (c.Horizontal) {
            c.Left = HorizontalMarkerInset;
            c.Height = 1;
        } else {
            c.Width = IsUserCursor(id) ? UserMarkerWidth : 1;
        }
    }
    FitToPanel();
}

bool TCursorSet::SetActive(TCursorId id) {
    // False also when the cursor is already active, so the result tells a real change from a
    // repeated choice.
    if (!IsUserCursor(id) || id == FActive) return false;
    FActive = id;
    return true;
}

void TCursorSet::Place(TCursorId id, int64_t s) {
    auto& c = (*this)[id];
    if (IsRecordCursor(id)) {
        s = std::min(s, FView.LastPosition());
        const int64_t p = FView.Position();
        // Visible from the view's first sample up to the one at the panel's right drawing margin.
        // The cross cursors skip this and keep the visibility they have.
        c.Visible = p <= s && s <= FView.PixelToSample(FView.PanelWidth() - TViewport::DrawingMargin, p);
    }
    // A hidden marker keeps its old Left. A user cursor 3 pixels wide starts 3 / 2 = 1 pixel left
    // of its sample's pixel.
    if (c.Visible && !c.Horizontal) c.Left = FView.SampleToPixel(s) + TViewport::DrawingLeft - c.Width / 2;
    c.Sample = s;
}

void TCursorSet::FitToPanel() {
    for (auto& c : FCursors) {
        if (c.Horizontal)
            c.Width = FView.PanelWidth() - 2 * HorizontalMarkerInset;
        else
            c.Height = FView.PanelHeight() - VerticalMarkerMargin;
    }
}

void TCursorSet::OpenZoomMark() {
    auto& mark = (*this)[TCursorId::CrossHorizontal];
    const auto& cross = (*this)[TCursorId::CrossVertical];
    // With the flag off, Place moves this marker along with a sample, and FitToPanel adjusts its
    // height instead of its width.
    mark.Horizontal = false;
    mark.Left = cross.Left;
    mark.Top = cross.Top;
    mark.Width = cross.Width;
    mark.Height = cross.Height;
    mark.Sample = cross.Sample;
}

void TCursorSet::CloseZoomMark(int top) {
    auto& mark = (*this)[TCursorId::CrossHorizontal];
    mark.Horizontal = true;
    mark.Left = HorizontalMarkerInset;
    mark.Height = 1;
    // Computed afresh, because FitToPanel left the width alone if the panel was resized while the
    // mark was vertical.
    mark.Width = FView.PanelWidth() - 2 * HorizontalMarkerInset;
    mark.Top = top;
}

int64_t TCursorSet::Snapped(int64_t s, uint32_t mask) const {
    const int x = FView.SampleToPixel(s);
    const int first = TViewport::DrawingLeft;
    const int last = FView.PanelWidth() - TViewport::DrawingLeft;
    if (x <= first || x >= last) return s;
    std::optional<int64_t> before;
    std::optional<int64_t> after;
    FStore.ValueAt(s);
    // The backward search stops on the last sample before the change, so adding 1 gives the first
    // sample with the new value, as the forward search does.
    if (FStore.SeekChange(mask, false, FView.PixelToSample(std::max(x - SnapRadius, first))))
        before = FStore.CursorPosition() + 1;
    // The first search moved the store's position, so it is put back to s before looking the other
    // way.
    FStore.ValueAt(s);
    if (FStore.SeekChange(mask, true, FView.PixelToSample(std::min(x + SnapRadius, last))))
        after = FStore.CursorPosition();
    // A tie goes to the later change: with s = 100 and changes at 96 and 104, 4 < 4 is false and
    // 104 wins.
    if (before && after) return s - *before < *after - s ? *before : *after;
    if (before) return *before;
    if (after) return *after;
    return s;
}

std::optional<int64_t> TCursorSet::ChangeFromActive(uint32_t mask, bool forward) const {
    const int64_t c = Sample(FActive);
    if (forward) {
        FStore.ValueAt(c);
        if (FStore.SeekChange(mask, true, FView.LastPosition())) return FStore.CursorPosition();
    } else if (c > 0) {
        // Starting one sample earlier steps over a change lying exactly at c; otherwise repeated
        // jumps back would stay on it.
        FStore.ValueAt(c - 1);
        if (FStore.SeekChange(mask, false, 0)) return FStore.CursorPosition() + 1;
    }
    return std::nullopt;
}

int64_t TCursorSet::CountChanges(const TDisplayList& list, int row, int mode) const {
    if (row < 0 || row >= list.Count) return 0;
    const uint32_t m = list.Rows[static_cast<std::size_t>(row)].Mask;
    // The user cursors may stand in either order.
    const int64_t start = std::min(Sample(TCursorId::Cursor1), Sample(TCursorId::Cursor2));
    const int64_t end = std::max(Sample(TCursorId::Cursor1), Sample(TCursorId::Cursor2));
    uint32_t v = FStore.ValueAt(start) & m;
    int64_t count = 0;
    // Each search goes on from the change found before. A change exactly at start is not counted,
    // as v already holds the value there.
    while (FStore.SeekChange(m, true, end)) {
        const uint32_t next = FStore.CurrentValue();
        // For several mask bits, rising means leaving zero and falling means returning to it. The
        // values 0, 1, 3, 0 give 1 in mode 1, 1 in mode 2 and 3 in mode 3.
        if (mode == 3 || (mode == 1 && v == 0 && next != 0) || (mode == 2 && v != 0 && next == 0)) ++count;
        v = next;
    }
    return count;
}

std::string TCursorSet::ValueCell(const TDisplayList& list, int row) const {
    if (row < 0 || row >= list.Count) return {};
    const auto& r = list.Rows[static_cast<std::size_t>(row)];
    // Groups get no rising or falling count, but any change of their bits counts in mode 3, shown
    // for example as 4e.
    switch (r.ValueMode) {
    case 1:
        return r.IsGroup ? "N/A" : std::to_string(CountChanges(list, row, 1)) + "r";
    case 2:
        return r.IsGroup ? "N/A" : std::to_string(CountChanges(list, row, 2)) + "f";
    case 3:
        return std::to_string(CountChanges(list, row, 3)) + "e";
    default:
        return ValueTextAt(list, FStore, row, Sample(FActive));
    }
}
