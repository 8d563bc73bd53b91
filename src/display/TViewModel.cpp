// TViewModel: view arithmetic, cursor handling and the input of the waveform area.
#include "TViewModel.h"

#include "TChannelModel.h"
#include "TCursorLineListener.h"
#include "TDataHold.h"
#include "TScrollBarModel.h"
#include "TStatusSink.h"
#include "TViewHost.h"
#include "uINIfile.h"
#include "uUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {
constexpr uint32_t DefaultCursorColors[TViewModel::CursorCount] = {0xFF0000, 0xFF0000, 0x0000FF, 0xFFFF00, 0xFFFF00};

int64_t Trunc(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

TViewModel::TViewModel(TDataHold& store, int parentWidth, int parentHeight)
    : FStore(store), FRenderer(*this), FOwnScrollBar(std::make_unique<TScrollBarModel>()) {
    FScrollBar = FOwnScrollBar.get();
    FPanelWidth = parentWidth;
    FPanelHeight = parentHeight > 0 ? parentHeight : 100;
    for (int i = 0; i < CursorCount; ++i) {
        auto& c = FCursors[static_cast<std::size_t>(i)];
        c.Color = DefaultCursorColors[i];
        c.Horizontal = i == 4;
        if (c.Horizontal) {
            c.Left = 2;
            c.Top = 2;
            c.Width = FPanelWidth - 4;
            c.Height = 1;
        } else {
            c.Width = i <= 1 ? 3 : 1;
            c.Top = 2;
            c.Height = FPanelHeight - 27;
        }
    }
    for (int i = 0; i < 3; ++i) FScrollBar->SetCursorColor(i, FCursors[static_cast<std::size_t>(i)].Color);
}

void TViewModel::SetScrollBar(TScrollBarModel* bar) {
    FScrollBar = bar ? bar : FOwnScrollBar.get();
    for (int i = 0; i < 3; ++i) FScrollBar->SetCursorColor(i, FCursors[static_cast<std::size_t>(i)].Color);
}

void TViewModel::ReadSettings(const TSettingsFile& settings) {
    // The markers are created, and read their keys, in the order 2, 3, 4, 0, 1.
    for (const int i : {2, 3, 4, 0, 1}) {
        const auto key = "CURSOR" + std::to_string(i) + "_COLOR";
        SetCursorColor(i, static_cast<uint32_t>(settings.ReadInteger("GUI", key, static_cast<int32_t>(DefaultCursorColors[i]))));
    }
    FRenderer.ReadSettings(settings);
}

void TViewModel::WriteSettings(TSettingsFile& settings) const {
    for (int i = 0; i < CursorCount; ++i)
        settings.WriteInteger("GUI", "CURSOR" + std::to_string(i) + "_COLOR", static_cast<int32_t>(Cursor(i).Color));
    FRenderer.WriteSettings(settings);
}

int64_t TViewModel::LastPosition() const { return FStore.LastPosition(); }

double TViewModel::VisibleSpan() const {
    return static_cast<double>(DisplayWidth() - 10) * static_cast<double>(FSamplesPerPixel);
}

int64_t TViewModel::PixelToSample(int pixel, int64_t base) const {
    const int64_t s = base + Trunc(static_cast<double>(pixel) * static_cast<double>(FSamplesPerPixel));
    return std::min(s, LastPosition());
}

int64_t TViewModel::PixelToSampleRounded(int pixel, int64_t base) const {
    const int64_t s = base + RoundHalfEven(static_cast<double>(pixel) * static_cast<double>(FSamplesPerPixel));
    return std::min(s, LastPosition());
}

int32_t TViewModel::SampleToPixel(int64_t sample, int64_t base) const {
    // A record of one sample has no samples per pixel; everything maps to pixel 0 then or beyond.
    return ClampInt32(Trunc(static_cast<double>(sample - base) / static_cast<double>(FSamplesPerPixel)));
}

void TViewModel::Render() {
    if (FHost) FHost->RenderDisplay();
}

void TViewModel::CursorChanged(int i) {
    if (FHost) FHost->CursorChanged(i);
}

void TViewModel::SetInfo(const std::string& text) {
    FInfoText = text;
    if (FHost) FHost->SetInfoText(text);
}

void TViewModel::Status(int panel, const std::string& text) {
    if (FStatus) FStatus->SetStatusText(panel, text);
}

std::string TViewModel::DistanceText(int64_t d) const {
    return FormatGrouped(d) + " (" + FormatSI(2, static_cast<double>(d) / FSampleRate) + "s)";
}

void TViewModel::ResetView(int64_t trigger, int64_t position, double zoom) {
    if (FChannels) BuildDisplayList(DisplayList(), *FChannels);
    FCursors[2].Sample = trigger;
    UpdateView(position, zoom);
    RefreshCursors();
    SelectRow(-1);
    // A new record or new rows: the values at the cursors have changed even where the cursors have not.
    if (FHost) FHost->RefreshValues();
}

void TViewModel::SetView(int64_t position, double zoom) {
    zoom = std::clamp(zoom, 100.0, std::max(FMaxZoom, 100.0));
    position = std::clamp<int64_t>(position, 0, std::max<int64_t>(LastPosition(), 0));
    if (zoom == FZoom && position == FPosition) return;
    UpdateView(position, zoom);
    Render();
    RefreshCursors();
}

void TViewModel::CenterOn(int64_t sample) {
    const double lp = static_cast<double>(LastPosition());
    SetView(RoundHalfEven(static_cast<double>(sample) - lp / FZoom * 50), FZoom);
}

void TViewModel::SetZoom(double zoom) {
    if (FZoom == FMaxZoom && zoom >= FMaxZoom) return;
    if (!(zoom > 0)) zoom = 100;
    const double lp = static_cast<double>(LastPosition());
    SetView(RoundHalfEven((lp / FZoom - lp / zoom) * 50 + static_cast<double>(FPosition)), zoom);
}

void TViewModel::ZoomToRange(int64_t a, int64_t b) {
    const int64_t start = std::min(a, b);
    const int64_t d = a > b ? a - b : b - a;
    const int64_t lp = LastPosition();
    int64_t z = d == 0 ? RoundHalfEven(FZoom) : RoundHalfEven(static_cast<double>(lp) * 90 / static_cast<double>(d));
    if (static_cast<double>(z) > FMaxZoom) z = RoundHalfEven(FMaxZoom);
    if (z <= 0) z = 100; // before the first reset there is no zoom yet
    SetView(start - (lp * 5) / z, static_cast<double>(z));
}

void TViewModel::UpdateView(int64_t position, double zoom) {
    const int64_t lp = LastPosition();
    if (zoom > FMaxZoom) zoom = FMaxZoom;
    else if (zoom < 100) zoom = 100;
    if (position > lp) position = lp;
    if (position < 0) position = 0;
    FZoom = static_cast<double>(RoundHalfEven(zoom));
    FPosition = position;
    FMaxZoom = 15.0 * static_cast<double>(lp);
    if (FMaxZoom < 100) FMaxZoom = 100;
    if (FZoom > FMaxZoom) FZoom = FMaxZoom;
    // A display narrower than 11 pixels has no drawing width; one pixel keeps the arithmetic finite.
    const int w = std::max(DisplayWidth() - 10, 1);
    FSamplesPerPixel = static_cast<float>(static_cast<double>(lp) * 100 / w / FZoom);
    const double span = static_cast<double>(w) * static_cast<double>(FSamplesPerPixel);
    if (FPosition + RoundHalfEven(span) > lp) FPosition = RoundHalfEven(static_cast<double>(lp) - span);
    if (FPosition < 0) FPosition = 0;

    auto& bar = *FScrollBar;
    if (FZoom > 100) {
        bar.SetEnabled(true);
        bar.SetParams(0, lp, 0, FPosition, false);
        const double v = VisibleSpan();
        bar.SmallChange = RoundHalfEven(v * 0.1);
        bar.LargeChange = RoundHalfEven(v * 0.8);
        bar.SetParams(RoundHalfEven(v), lp, 0, FPosition, false);
    } else {
        bar.SetEnabled(false);
        bar.SetParams(lp, lp, 0, 0, false);
        FPosition = 0;
    }

    if (FStatus) {
        const int32_t max = Log2Int(static_cast<int32_t>(RoundHalfEven(FMaxZoom / 100)));
        const int32_t step = max / 10;
        FStatus->SetZoomTrackBar(max, ZoomTrackPosition(), step, step, step);
    }

    if (!bar.Enabled()) {
        SetInfo("Position: 0.0%");
    } else if (bar.Max() == bar.PageSize()) {
        SetInfo("Position: 100%");
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%3.1f",
                      static_cast<double>(bar.Position()) / static_cast<double>(bar.Max() - bar.PageSize()) * 100);
        SetInfo(std::string("Position: ") + text + "%");
    }
}

void TViewModel::AdjustSize(int parentClientWidth, int parentClientHeight) {
    FPanelHeight = parentClientHeight - 20;
    FPanelWidth = parentClientWidth;
    const int w = std::max(FPanelWidth - 10, 1);
    const int64_t lp = LastPosition();
    if (FZoom > 0) {
        FSamplesPerPixel = static_cast<float>(static_cast<double>(lp) * 100 / w / FZoom);
        const double span = static_cast<double>(w) * static_cast<double>(FSamplesPerPixel);
        if (FPosition + RoundHalfEven(span) > lp) FPosition = RoundHalfEven(static_cast<double>(lp) - span);
        if (FPosition < 0) FPosition = 0;
    }
    for (int i = 0; i < CursorCount; ++i) {
        auto& c = FCursors[static_cast<std::size_t>(i)];
        if (c.Horizontal) c.Width = FPanelWidth - 4;
        else c.Height = FPanelHeight - 27;
        CursorChanged(i);
    }
}

void TViewModel::RefreshCursors() {
    MoveCursor(2, FCursors[2].Sample);
    if (FZoomSelecting) MoveCursor(4, FCursors[4].Sample);
    if (FActiveCursor == 1) {
        MoveCursor(0, FCursors[0].Sample);
        MoveCursor(1, FCursors[1].Sample);
    } else {
        MoveCursor(1, FCursors[1].Sample);
        MoveCursor(0, FCursors[0].Sample);
    }
    for (int i = 0; i < CursorCount; ++i) CursorChanged(i);
}

void TViewModel::MoveCursor(int i, int64_t s) {
    if (i < 0 || i >= CursorCount) return;
    auto& c = FCursors[static_cast<std::size_t>(i)];
    if (i <= 2) {
        s = std::min(s, LastPosition());
        c.Visible = FPosition <= s && s <= PixelToSample(FPanelWidth - 10, FPosition);
    }
    if (c.Visible && !c.Horizontal) c.Left = SampleToPixel(s, FPosition) + 5 - c.Width / 2;
    c.Sample = s;
    if (i == 2) Render();
    if (i <= 1 && i != FActiveCursor) SetActiveCursor(i);
    else CursorChanged(i);
    if (i == 2) Status(1, "Trigger: " + DistanceText(s));
    if (i <= 2) {
        const int64_t t = FCursors[2].Sample;
        const int64_t c0 = FCursors[0].Sample;
        const int64_t c1 = FCursors[1].Sample;
        Status(2, "1: " + DistanceText(c0 - t));
        Status(3, "2: " + DistanceText(c1 - t));
        Status(4, "Diff.: " + DistanceText(c1 - c0));
        if (FStatus) FStatus->RepaintStatus();
        FScrollBar->SetCursorPosition(i, s);
        if (FLineListener) FLineListener->MarkCursorLine(i, s);
    }
    if (i <= 1 && FHost) FHost->RefreshValues();
}

void TViewModel::PlaceCursor(int i, int64_t s) {
    if (i > 1 || i < 0) throw std::invalid_argument("Snapping works only with cursor 0/1");
    s = std::min(s, LastPosition());
    const int x = SampleToPixel(s, FPosition);
    if (5 < x && x < FPanelWidth - 5 && FHoverRow >= 0 && FHoverRow < DisplayList().Count) {
        const uint32_t m = DisplayList().Rows[static_cast<std::size_t>(FHoverRow)].Mask;
        bool hasBefore = false;
        bool hasAfter = false;
        int64_t before = 0;
        int64_t after = 0;
        const int64_t l = PixelToSample(std::max(x - 7, 5), FPosition);
        FStore.ValueAt(s);
        if (FStore.SeekChange(m, false, l)) {
            hasBefore = true;
            before = FStore.CursorPosition() + 1;
        }
        const int64_t r = PixelToSample(std::min(x + 7, FPanelWidth - 5), FPosition);
        FStore.ValueAt(s);
        if (FStore.SeekChange(m, true, r)) {
            hasAfter = true;
            after = FStore.CursorPosition();
        }
        if (hasBefore && hasAfter) s = s - before < after - s ? before : after;
        else if (hasBefore) s = before;
        else if (hasAfter) s = after;
    }
    MoveCursor(i, s);
    SelectRow(FHoverRow);
}

void TViewModel::CenterOnCursor(int i) {
    if (i < 0 || i >= CursorCount) return;
    if (!Cursor(i).Visible) CenterOn(Cursor(i).Sample);
    else if (i <= 1 && FStatus) FStatus->RepaintStatus();
    if (i <= 1) {
        FActiveCursor = i;
        CursorChanged(0);
        CursorChanged(1);
    }
}

void TViewModel::JumpToChange(bool forward) {
    if (FHoverRow < 0 && FSelectedRow < 0) return;
    const int row = FSelectedRow >= 0 ? FSelectedRow : FHoverRow;
    if (row >= DisplayList().Count) return;
    const uint32_t m = DisplayList().Rows[static_cast<std::size_t>(row)].Mask;
    const int64_t c = Cursor(FActiveCursor).Sample;
    if (forward) {
        FStore.ValueAt(c);
        if (FStore.SeekChange(m, true, LastPosition())) {
            MoveCursor(FActiveCursor, FStore.CursorPosition());
            CenterOnCursor(FActiveCursor);
        }
    } else if (c > 0) {
        FStore.ValueAt(c - 1);
        if (FStore.SeekChange(m, false, 0)) {
            MoveCursor(FActiveCursor, FStore.CursorPosition() + 1);
            CenterOnCursor(FActiveCursor);
        }
    }
}

void TViewModel::SetActiveCursor(int i) {
    if ((i != 0 && i != 1) || i == FActiveCursor) return;
    FActiveCursor = i;
    CursorChanged(0);
    CursorChanged(1);
    if (FStatus) FStatus->RepaintStatus();
}

void TViewModel::SelectRow(int row) {
    FSelectedRow = row >= 0 && row < DisplayList().Count ? row : -1;
    if (FHost) FHost->RowSelectionChanged();
}

void TViewModel::SetCursorColor(int i, uint32_t color) {
    if (i < 0 || i >= CursorCount) return;
    FCursors[static_cast<std::size_t>(i)].Color = color;
    if (i <= 2) FScrollBar->SetCursorColor(i, color);
    CursorChanged(i);
}

void TViewModel::KeyDown(int key, bool ctrl, bool alt) {
    Status(1, "Pressed: " + std::to_string(key));
    const double v = VisibleSpan();
    switch (key) {
    case ViewKey::Left:
    case ViewKey::Right: {
        const int64_t step = alt ? 1 : RoundHalfEven(v * (ctrl ? 0.8 : 0.1));
        SetPosition(key == ViewKey::Left ? FPosition - step : FPosition + step);
        break;
    }
    case ViewKey::Home: SetPosition(0); break;
    case ViewKey::End: SetPosition(LastPosition() - RoundHalfEven(v)); break;
    case ViewKey::Key1:
        if (alt) PlaceCursor(0, FCursors[3].Sample);
        break;
    case ViewKey::Key2:
        if (alt) PlaceCursor(1, FCursors[3].Sample);
        break;
    case ViewKey::Comma: JumpToChange(false); break;
    case ViewKey::Period: JumpToChange(true); break;
    default: break;
    }
}

void TViewModel::Wheel(int delta, bool wheelScrolls) {
    const bool up = delta / 120 > 0;
    const int64_t m = FCursors[3].Sample;
    if (wheelScrolls) {
        const int64_t step = RoundHalfEven(VisibleSpan() * 0.1);
        SetPosition(up ? FPosition + step : FPosition - step);
    } else if (up) {
        SetView((m + FPosition) / 2, FZoom * 2);
    } else {
        SetView(2 * FPosition - m, FZoom / 2);
    }
}

void TViewModel::DisplayMouseMove(int x, int y) {
    const int p = std::clamp(x - 5, 0, std::max(DisplayWidth() - 10, 0));
    int64_t s = 0;
    if (FPanning) {
        SetPosition(FPosition + Trunc(static_cast<double>(FDragStartX - x) * static_cast<double>(FSamplesPerPixel)));
        FDragStartX = x;
    } else {
        s = std::clamp<int64_t>(PixelToSampleRounded(p, FPosition), 0, std::max<int64_t>(LastPosition(), 0));
        MoveCursor(3, s);
    }
    if (!FZoomSelecting && !FPanning) {
        auto& c4 = FCursors[4];
        c4.Top = std::clamp(y, 2, std::max(DisplayHeight() - 3, 2));
        CursorChanged(4);
        const auto& list = DisplayList();
        if (list.Count == 0) {
            SetInfo("All signals are disabled");
            FHoverRow = -1;
            return;
        }
        const int64_t t = FCursors[2].Sample;
        std::string text = "Main: " + DistanceText(s - t);
        const int row = std::max((y - 3) / std::max(FRenderer.RowHeight(), 1), 0);
        if (row < list.Count) {
            FHoverRow = row;
            const auto& r = list.Rows[static_cast<std::size_t>(row)];
            if (r.IsGroup) {
                text += " - Group: " + r.Name + " <" + ValueTextAt(list, FStore, row, s) + ">";
            } else {
                const int channel = 32 - std::countl_zero(r.Mask);
                text += " - Signal: " + FormatGrouped(channel) + ". " + r.Name +
                        ((FStore.ValueAt(s) & r.Mask) ? " <log. 1>" : " <log. 0>");
            }
        } else {
            FHoverRow = -1;
        }
        SetInfo(text);
    }
    if (FHost) FHost->TakeFocus();
}

void TViewModel::CursorMousePress(int index, TMouseButton button, int x, int /*y*/) {
    if (index < 0 || index >= CursorCount) return;
    auto& dragging = FDragging[static_cast<std::size_t>(index)];
    auto hideCross = [this](bool visible) {
        FCursors[3].Visible = visible;
        FCursors[4].Visible = visible;
        CursorChanged(3);
        CursorChanged(4);
    };
    switch (button) {
    case TMouseButton::Left:
        if (index <= 1 && !FZoomSelecting) {
            dragging = true;
            hideCross(false);
        } else if (!dragging && !(index == 3 && FZoomSelecting)) {
            FPanning = true;
            FDragStartX = x;
            hideCross(false);
            SetInfo("Moving the waveforms left/right");
        }
        break;
    case TMouseButton::Middle:
        if (!dragging && !(index == 3 && FPanning)) {
            FZoomSelecting = true;
            FDragStartX = x;
            auto& c4 = FCursors[4];
            const auto& c3 = FCursors[3];
            c4.Horizontal = false;
            c4.Left = c3.Left;
            c4.Top = c3.Top;
            c4.Width = c3.Width;
            c4.Height = c3.Height;
            c4.Sample = c3.Sample;
            CursorChanged(4);
            SetInfo("Select zoom area");
        }
        break;
    case TMouseButton::Right:
        if (FHost) FHost->ShowDisplayPopup();
        break;
    }
    if (FHost) FHost->TakeFocus();
}

void TViewModel::CursorMouseMove(int index, int x, int y) {
    if (index < 0 || index >= CursorCount) return;
    if (FDragging[static_cast<std::size_t>(index)]) {
        const int w = Cursor(index).Width;
        const int p = std::clamp(x - (w + 1) / 2 - 2, 0, std::max(FPanelWidth - w - 5, 0));
        MoveCursor(index, PixelToSampleRounded(p, FPosition));
    }
    DisplayMouseMove(x, y);
}

void TViewModel::CursorMouseRelease(int index, int x, int y) {
    if (index < 0 || index >= CursorCount) return;
    if (FZoomSelecting) {
        auto& c4 = FCursors[4];
        c4.Horizontal = true;
        c4.Left = 2;
        c4.Height = 1;
        c4.Width = FPanelWidth - 4;
        c4.Top = y;
        FZoomSelecting = false;
        CursorChanged(4);
        if (std::abs(x - FDragStartX) > 10) ZoomToRange(FCursors[4].Sample, FCursors[3].Sample);
    }
    FDragging[static_cast<std::size_t>(index)] = false;
    FPanning = false;
    FCursors[3].Visible = true;
    FCursors[4].Visible = true;
    CursorChanged(3);
    CursorChanged(4);
    if (index <= 1) PlaceCursor(index, Cursor(index).Sample);
}

int64_t TViewModel::CountChanges(int row, int mode) {
    if (row < 0 || row >= DisplayList().Count) return 0;
    const uint32_t m = DisplayList().Rows[static_cast<std::size_t>(row)].Mask;
    const int64_t start = std::min(FCursors[0].Sample, FCursors[1].Sample);
    const int64_t end = std::max(FCursors[0].Sample, FCursors[1].Sample);
    uint32_t v = FStore.ValueAt(start) & m;
    int64_t count = 0;
    while (FStore.SeekChange(m, true, end)) {
        const uint32_t next = FStore.CurrentValue();
        if (mode == 3 || (mode == 1 && v == 0 && next != 0) || (mode == 2 && v != 0 && next == 0)) ++count;
        v = next;
    }
    return count;
}

std::string TViewModel::ValueCell(int row) {
    const auto& list = DisplayList();
    if (row < 0 || row >= list.Count) return {};
    const auto& r = list.Rows[static_cast<std::size_t>(row)];
    switch (r.ValueMode) {
    case 1: return r.IsGroup ? "N/A" : std::to_string(CountChanges(row, 1)) + "r";
    case 2: return r.IsGroup ? "N/A" : std::to_string(CountChanges(row, 2)) + "f";
    case 3: return std::to_string(CountChanges(row, 3)) + "e";
    default: return ValueTextAt(list, FStore, row, Cursor(FActiveCursor).Sample);
    }
}

int32_t TViewModel::ZoomTrackPosition() const {
    return Log2Int(static_cast<int32_t>(RoundHalfEven(FZoom / 100)));
}

TSpinRange TViewModel::ZoomDialogRange() const {
    const int32_t l = Log2Int(static_cast<int32_t>(RoundHalfEven(FMaxZoom / 100)));
    return {1, l + 1, ZoomTrackPosition() + 1, "Range from 1x to " + std::to_string(l + 1) + "x"};
}

void TViewModel::ZoomDialogApply(int32_t value) { SetZoom(static_cast<double>(Pow2(value - 1)) * 100); }

TSpinRange TViewModel::PositionDialogRange() const {
    const int64_t t = FCursors[2].Sample;
    const int32_t lo = ClampInt32(-t);
    const int32_t hi = ClampInt32(LastPosition() - t);
    return {lo, hi, std::clamp(ClampInt32(FPosition - t), lo, hi),
            "Range from " + std::to_string(lo) + " to " + std::to_string(hi)};
}

void TViewModel::PositionDialogOK(int32_t value) { CenterOn(FCursors[2].Sample + value); }

void TViewModel::PositionDialogApply(int32_t value) {
    const double t = static_cast<double>(FCursors[2].Sample);
    SetPosition(RoundHalfEven(t + value - VisibleSpan() / 2));
}
