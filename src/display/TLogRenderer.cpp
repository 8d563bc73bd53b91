// TLogRenderer: background, scale, grid and one trace per row, by the change walk or its per-pixel summary.
#include "TLogRenderer.h"

#include "TViewModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uINIfile.h"
#include "core/uUtils.h"
#include "find/TChannelMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The waveforms and the scale keep the drawing margins of the view (5 pixels either side).
constexpr int DrawingLeft = TViewport::DrawingLeft;
constexpr int DrawingMargin = TViewport::DrawingMargin;

struct TRenderingGuard {
    bool& Flag;
    explicit TRenderingGuard(bool& f) : Flag(f) { Flag = true; }
    ~TRenderingGuard() { Flag = false; }
    TRenderingGuard(const TRenderingGuard&) = delete;
    TRenderingGuard& operator=(const TRenderingGuard&) = delete;
};

// One rendering at a time for the whole program: nested painting must not start a second one.
bool GRendering = false;

// OR of the bits that change between neighbours in p[0 .. n] (n + 1 words): a bit changes somewhere
// exactly when it is neither set in every word nor clear in every word, so one read of each word
// does, in eight independent lanes that keep the loop at memory speed.
uint32_t ChangedBits(const uint32_t* p, int64_t n) {
    using TLanes = uint32_t __attribute__((vector_size(16)));
    TLanes any0 = {}, any1 = {}, any2 = {}, any3 = {};
    TLanes all0 = ~TLanes{}, all1 = all0, all2 = all0, all3 = all0;
    int64_t i = 0;
    for (; i + 16 <= n + 1; i += 16) {
        TLanes a, b, c, d;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, p + i + 4, sizeof b);
        std::memcpy(&c, p + i + 8, sizeof c);
        std::memcpy(&d, p + i + 12, sizeof d);
        any0 |= a;
        any1 |= b;
        any2 |= c;
        any3 |= d;
        all0 &= a;
        all1 &= b;
        all2 &= c;
        all3 &= d;
    }
    const TLanes any = (any0 | any1) | (any2 | any3), all = (all0 & all1) & (all2 & all3);
    uint32_t o = any[0] | any[1] | any[2] | any[3];
    uint32_t a = all[0] & all[1] & all[2] & all[3];
    for (; i <= n; ++i) {
        o |= p[i];
        a &= p[i];
    }
    return o & ~a;
}

// A change, or a pixel's worth of them: the OR of the changed bits and the word after the last.
struct TBucket {
    int32_t Pixel;
    uint32_t Changed;
    uint32_t Last;
};

// What the row walks need beside the buckets: the words at and before the first sample shown,
// and the end of the walk (its pixel and the word there).
struct TViewWords {
    uint32_t BeforeFirst = 0;
    uint32_t First = 0;
    int32_t EndPixel = 0;
    uint32_t End = 0;
};

// First sample of the pixel after p, for a walk at sample c up to limit: an estimate, corrected
// against the exact mapping.
int64_t NextPixelStart(const TViewport& vp, int32_t p, int64_t c, int64_t limit) {
    const double spp = static_cast<double>(vp.SamplesPerPixel());
    int64_t e = vp.Position() + static_cast<int64_t>(std::ceil(static_cast<double>(p + 1) * spp));
    e = std::clamp<int64_t>(e, c + 1, limit + 1);
    while (e > c + 1 && vp.SampleToPixel(e - 1) > p)
        --e;
    while (e <= limit && vp.SampleToPixel(e) <= p)
        ++e;
    return e;
}

// Plain record: every sample from firstC + 1 to limit may be a change. Samples that map right of
// the drawing width (at most the one after it) keep one event each, as in the walk.
TViewWords CollectPlain(const TDataHold& store, const TViewport& vp, int w, int64_t firstC, int64_t limit,
                        std::vector<TBucket>& buckets) {
    const uint32_t* items = store.Items();
    int64_t c = firstC + 1;
    while (c <= limit) {
        const int32_t p = vp.SampleToPixel(c);
        if (p > w) {
            for (; c <= limit; ++c)
                buckets.push_back({vp.SampleToPixel(c), items[c] ^ items[c - 1], items[c]});
            break;
        }
        const int64_t e = NextPixelStart(vp, p, c, limit);
        const uint32_t changed = ChangedBits(items + c - 1, e - c);
        if (changed) buckets.push_back({p, changed, items[e - 1]});
        c = e;
    }
    const int64_t end = std::max(limit, firstC);
    return {firstC > 0 ? items[firstC - 1] : items[firstC], items[firstC], vp.SampleToPixel(end), items[end]};
}

// Run-length record: the first positions of the items up to limit are the possible changes; a
// block of the store's index that lies inside one pixel counts as a whole.
TViewWords CollectRunLength(const TDataHold& store, const TViewport& vp, int w, int64_t firstC, int64_t limit,
                            std::vector<TBucket>& buckets) {
    constexpr uint32_t ValueBits = 0xFFFFu;
    constexpr int32_t BlockItems = TDataHold::BlockItems;
    const uint32_t* items = store.Items();
    const auto length = [items](int32_t i) { return int64_t(items[i] >> 16) + 1; };
    int64_t s = 0;
    const int32_t k0 = store.ItemOfPosition(firstC, s);
    TViewWords r;
    r.First = items[k0] & ValueBits;
    r.BeforeFirst = (s == firstC && k0 > 0 ? items[k0 - 1] : items[k0]) & ValueBits;
    int32_t k = k0 + 1; // the next item, which begins at s
    s += length(k0);
    while (s <= limit) {
        const int32_t p = vp.SampleToPixel(s);
        if (p > w) {
            for (; s <= limit; s += length(k++))
                buckets.push_back(
                    {vp.SampleToPixel(s), (items[k] ^ items[k - 1]) & ValueBits, items[k] & ValueBits});
            break;
        }
        const int64_t e = NextPixelStart(vp, p, s, limit);
        uint32_t changed = 0;
        uint32_t last = 0;
        while (s < e) {
            const int32_t b = k / BlockItems;
            if (k % BlockItems == 0 && b < store.IndexedBlocks() && store.BlockStart(b + 1) <= e) {
                changed |= store.BlockChanges(b);
                last = items[k + BlockItems - 1];
                k += BlockItems;
                s = store.BlockStart(b + 1);
            } else {
                changed |= items[k] ^ items[k - 1];
                last = items[k];
                s += length(k++);
            }
        }
        changed &= ValueBits;
        if (changed) buckets.push_back({p, changed, last & ValueBits});
    }
    // Item k - 1 holds the end of the walk.
    r.EndPixel = vp.SampleToPixel(std::max(limit, firstC));
    r.End = items[k - 1] & ValueBits;
    return r;
}

// The colours of the Wave view, read and written with the other window settings; the grid switch is the
// general setup's key and only read here.
constexpr const char* Section = "GUI";
constexpr const char* KeyBackgroundColor = "BACKGROUND_COLOR";
constexpr const char* KeyGroupColor = "GROUP_COLOR";
constexpr const char* KeyScaleColor = "SCALE_COLOR";
constexpr const char* KeyGridColor = "GRID_COLOR";
} // namespace

void TLogRenderer::ReadSettings(const TSettingsFile& s) {
    BackgroundColor = static_cast<uint32_t>(s.ReadInteger(Section, KeyBackgroundColor, 0));
    GroupColor = static_cast<uint32_t>(s.ReadInteger(Section, KeyGroupColor, 0x33B955));
    ScaleColor = static_cast<uint32_t>(s.ReadInteger(Section, KeyScaleColor, 0xFFFFFF));
    GridColor = static_cast<uint32_t>(s.ReadInteger(Section, KeyGridColor, 0x444444));
    ShowGrid = s.ReadBool("SETUP", "SHOWGRID", true);
}

void TLogRenderer::WriteSettings(TSettingsFile& s) const {
    s.WriteInteger(Section, KeyBackgroundColor, static_cast<int32_t>(BackgroundColor));
    s.WriteInteger(Section, KeyGroupColor, static_cast<int32_t>(GroupColor));
    s.WriteInteger(Section, KeyScaleColor, static_cast<int32_t>(ScaleColor));
    s.WriteInteger(Section, KeyGridColor, static_cast<int32_t>(GridColor));
}

bool TLogRenderer::SetColors(uint32_t background, uint32_t group, uint32_t grid, uint32_t scale) {
    if (background == BackgroundColor && group == GroupColor && grid == GridColor && scale == ScaleColor)
        return false;
    BackgroundColor = background;
    GroupColor = group;
    GridColor = grid;
    ScaleColor = scale;
    return true;
}

int TLogRenderer::RowAt(int y) const {
    return std::max((y - 3) / std::max(FRowHeight, 1), 0);
}

void TLogRenderer::ComputeRowHeight(TCanvas& canvas, int height) {
    const int decoders = DecoderRows().Count();
    FFontHeight = canvas.FontHeight();
    int rh = (height - 10) / (FList.Count + decoders + 1);
    rh = std::min(rh, 2 * canvas.FontHeight());
    // A very short area still gets a pitch of one pixel, so that row arithmetic never divides by zero.
    FRowHeight = std::max(rh, 1);
    // The decoder rows share the height below the channel rows, down to the markers above the scale, lane
    // by lane; a lane gets at least half a channel row and at most three lines of text.
    FDecoderTops.assign(static_cast<std::size_t>(decoders) + 1, 3 + FList.Count * FRowHeight);
    int lanes = 0;
    for (int r = 0; r < decoders; ++r)
        lanes += DecoderRows()[r].LaneCount();
    if (lanes == 0) return;
    const int free = height - FRowHeight - 5 - canvas.FontHeight() - 4 - FDecoderTops[0];
    // Where room is short the lanes grow thin rather than push the last rows out of sight.
    const int lane = std::max(std::min(free / lanes, 3 * canvas.FontHeight()), FRowHeight / 2);
    for (int r = 0; r < decoders; ++r) {
        const int n = DecoderRows()[r].LaneCount();
        // One lane keeps the channel rows' pitch unless there is room; more lanes get their share.
        const int pitch = n == 1 ? std::max(FRowHeight, std::min(lane, FRowHeight * 3 / 2)) : n * lane;
        FDecoderTops[std::size_t(r) + 1] = FDecoderTops[std::size_t(r)] + pitch;
    }
}

TLogRenderer::TRowGeometry TLogRenderer::DecoderRow(int r, int y0) const {
    const std::size_t k = std::size_t(std::clamp(r, 0, std::max(DecoderRows().Count() - 1, 0)));
    if (k + 1 >= FDecoderTops.size()) return Row(FList.Count + r, y0);
    const int top = FDecoderTops[k], pitch = FDecoderTops[k + 1] - top;
    // The gap below the boxes is a channel row's.
    const int low = top + pitch - std::max(FRowHeight - FRowHeight * 8 / 10, 2);
    return {y0 + top, y0 + std::max(low, top + 1), y0 + (top + low) / 2};
}

int TLogRenderer::DecoderLaneMiddle(int r, int lane) const {
    const TRowGeometry g = DecoderRow(r, 0);
    const int lanes = r >= 0 && r < DecoderRows().Count() ? DecoderRows()[r].LaneCount() : 1;
    return (TDecoderRowRenderer::LaneTop(lane, lanes, g.High, g.Low) +
            TDecoderRowRenderer::LaneTop(lane + 1, lanes, g.High, g.Low)) /
           2;
}

int TLogRenderer::GridRowHeight(int k) const {
    const std::size_t r = std::size_t(k - FList.Count);
    if (k < FList.Count || r + 1 >= FDecoderTops.size()) return FRowHeight;
    return FDecoderTops[r + 1] - FDecoderTops[r];
}

TLogRenderer::TRowGeometry TLogRenderer::Row(int k, int y0) const {
    const int rh = FRowHeight;
    return {y0 + 3 + k * rh, y0 + 3 + (rh * 8 / 10) + k * rh, y0 + (6 + rh * 8 / 10) / 2 + k * rh};
}

void TLogRenderer::Render(TCanvas& canvas, int x0, int y0, int width, int height) {
    if (GRendering) return;
    TRenderingGuard guard(GRendering);
    canvas.FillRect(x0, y0, width, height, BackgroundColor);
    if (width <= DrawingMargin || FList.Count == 0) return;
    ComputeRowHeight(canvas, height);
    DrawScale(canvas, x0, y0, width, height);
    // Run-length records of one or two samples read past their data; the walk keeps that.
    const TDataHold& store = FView.Store();
    if (!UseReferenceWalk && (!store.RunLengthMode() || store.SampleCount() > 2))
        DrawRowsFast(canvas, x0, y0, width);
    else
        for (int k = 0; k < FList.Count; ++k)
            DrawRowReference(canvas, k, x0, y0, width);
    DrawDecoderRows(canvas, x0, y0, width);
    DrawMarkers(canvas, x0, y0, width, height);
    DrawFindTicks(canvas, x0, y0, width);
    DrawCursorInterval(canvas, x0, y0, width, height);
    DrawPointerMeasure(canvas, x0, y0, width);
}

void TLogRenderer::DrawFindTicks(TCanvas& canvas, int x0, int y0, int width) {
    if (FindTicks.empty()) return;
    const int w = width - DrawingMargin;
    const int64_t first = FView.Viewport().Position();
    const auto begin = std::lower_bound(FindTicks.begin(), FindTicks.end(), first);
    canvas.SetPenColor(MarkerColor);
    int last = -1;
    for (auto it = begin; it != FindTicks.end(); ++it) {
        const int x = FView.Viewport().SampleToPixel(*it);
        if (x > w) break;
        if (x == last || x < 0) continue; // one tick per pixel however many matches share it
        last = x;
        canvas.Line(x0 + DrawingLeft + x, y0, x0 + DrawingLeft + x, y0 + 3);
    }
}

void TLogRenderer::DrawCursorInterval(TCanvas& canvas, int x0, int y0, int width, int height) {
    const TCursorSet& c = FView.Cursors();
    const int64_t a = c.Sample(TCursorId::Cursor1), b = c.Sample(TCursorId::Cursor2);
    if (a == b) return;
    const int w = width - DrawingMargin;
    const int xa = std::clamp(FView.Viewport().SampleToPixel(std::min(a, b)), 0, w);
    const int xb = std::clamp(FView.Viewport().SampleToPixel(std::max(a, b)), 0, w);
    if (xa == xb) return;
    const double t = double(std::max(a, b) - std::min(a, b)) / FView.SampleRate();
    const std::string text = FormatSI(2, t) + "s, " + FormatSI(2, 1 / t) + "Hz";
    const int y = y0 + height - FRowHeight - 5 - canvas.FontHeight() - 2; // just above the scale
    canvas.SetPenColor(ScaleColor);
    canvas.SetFontColor(ScaleColor);
    canvas.Line(x0 + DrawingLeft + xa, y, x0 + DrawingLeft + xb, y);
    const int tw = canvas.TextExtent(text).Width;
    canvas.TextOut(x0 + DrawingLeft + (xa + xb - tw) / 2, y - canvas.FontHeight(), text);
}

void TLogRenderer::DrawPointerMeasure(TCanvas& canvas, int x0, int y0, int width) {
    FPointerText.clear();
    const int row = FView.HoverRow();
    if (!MeasureAtPointer || row < 0 || row >= FList.Count) return;
    const TDisplayItem& item = FList.Rows[static_cast<std::size_t>(row)];
    if (item.IsGroup) return;
    TChannelMeasure measure(FView.Store());
    const TPulseAt p = measure.PulseAt(item.Channels[0], FView.Cursors().Sample(TCursorId::CrossVertical));
    if (!p.Bounded) return;
    const double rate = FView.SampleRate();
    FPointerText = std::string(p.High ? "high " : "low ") + FormatSI(2, double(p.Width()) / rate) + "s";
    if (p.HasCycle)
        FPointerText += ", period " + FormatSI(2, double(p.Period) / rate) + "s, " +
                        FormatSI(2, rate / double(p.Period)) + "Hz, duty " + FixedText(p.Duty * 100, 1) + "%";
    const int w = width - DrawingMargin;
    const int xa = std::clamp(FView.Viewport().SampleToPixel(p.First), 0, w);
    const int xb = std::clamp(FView.Viewport().SampleToPixel(p.Last + 1), 0, w);
    const TRowGeometry g = Row(row, y0);
    const int y = g.High + 1;
    canvas.SetPenColor(MarkerColor);
    canvas.SetFontColor(MarkerColor);
    canvas.Line(x0 + DrawingLeft + xa, y, x0 + DrawingLeft + xb, y);
    canvas.Line(x0 + DrawingLeft + xa, y, x0 + DrawingLeft + xa, g.Low);
    canvas.Line(x0 + DrawingLeft + xb, y, x0 + DrawingLeft + xb, g.Low);
    canvas.TextOut(x0 + DrawingLeft + xb + 3, g.High, FPointerText);
}

void TLogRenderer::DrawMarkers(TCanvas& canvas, int x0, int y0, int width, int height) {
    const TMarkerList& markers = FView.Record().Markers();
    if (markers.Count() == 0) return;
    const int b = y0 + height - FRowHeight - 5; // the scale's line
    const int w = width - DrawingMargin;
    const int flag = std::max(FRowHeight / 2, 4);
    canvas.SetFontColor(MarkerColor);
    canvas.SetPenColor(MarkerColor);
    for (int i = 0; i < markers.Count(); ++i) {
        const int x = FView.Viewport().SampleToPixel(markers[i].Position);
        if (x < 0 || x > w) continue;
        const int left = x0 + DrawingLeft + x;
        canvas.Line(left, b - flag, left, b + FRowHeight);
        canvas.FillRect(left, b - flag, flag, flag / 2 + 1, MarkerColor);
        canvas.TextOut(left + flag + 2, b - flag - canvas.FontHeight() / 2, markers[i].Name);
    }
}

void TLogRenderer::DrawDecoderRows(TCanvas& canvas, int x0, int y0, int width) {
    if (DecoderRows().Count() == 0) return;
    const TCursorSet& c = FView.Cursors();
    FDecoderRenderer.Palette =
        TDecRowPalette::From(BackgroundColor, GroupColor, ScaleColor, GridColor, c[TCursorId::Trigger].Color,
                             c[TCursorId::CrossVertical].Color, c[TCursorId::Cursor2].Color);
    for (int r = 0; r < DecoderRows().Count(); ++r) {
        const TRowGeometry g = DecoderRow(r, y0);
        if (ShowGrid) {
            canvas.SetPenColor(GridColor);
            const int y = (g.Low + y0 + FDecoderTops[std::size_t(r) + 1]) / 2;
            canvas.Line(x0 + DrawingLeft, y, x0 + width - DrawingMargin, y);
        }
        FDecoderRenderer.Draw(canvas, DecoderRows()[r], FView.Viewport(), x0 + DrawingLeft, g.High, g.Low,
                              width - DrawingMargin);
    }
}

TDecoderRows& TLogRenderer::DecoderRows() {
    return FView.Record().Decodings();
}
const TDecoderRows& TLogRenderer::DecoderRows() const {
    return FView.Record().Decodings();
}

int TLogRenderer::DecoderRowAt(int y) const {
    if (y - 3 < 0) return -1;
    for (int r = 0; r < DecoderRows().Count() && std::size_t(r) + 1 < FDecoderTops.size(); ++r)
        if (y >= FDecoderTops[std::size_t(r)] && y < FDecoderTops[std::size_t(r) + 1]) return r;
    return -1;
}

int TLogRenderer::DecoderItemAt(int r, int x, int y, int width) const {
    if (r < 0 || r >= DecoderRows().Count()) return -1;
    const TDecoderRow& row = DecoderRows()[r];
    const TRowGeometry g = DecoderRow(r, 0);
    const int lane = TDecoderRowRenderer::Collapsed(row, g.High, g.Low, FFontHeight)
                         ? -1
                         : TDecoderRowRenderer::LaneAt(y, row.LaneCount(), g.High, g.Low);
    return TDecoderRowRenderer::ItemAt(row, FView.Viewport(), x - DrawingLeft, width - DrawingMargin, lane);
}

bool TLogRenderer::WalkEvent(TCanvas& canvas, int k, const TRowGeometry& g, int x0, int width, TWalkState& s,
                             bool found, int32_t m, uint32_t next) {
    if (m != s.F) {
        m = std::min(m, width - DrawingMargin);
        if (FList.Rows[static_cast<std::size_t>(k)].IsGroup)
            GroupSegment(canvas, k, g, x0, s.F, m, s.Value, found);
        else
            ChannelSegment(canvas, g, x0, s.F, m, s.Value, found);
    }
    s.Value = next;
    if (!found) return false;
    s.F = m;
    return true;
}

TLogRenderer::TRowGeometry TLogRenderer::BeginRow(TCanvas& canvas, int k, int x0, int y0, int width) const {
    const auto& row = FList.Rows[static_cast<std::size_t>(k)];
    const TRowGeometry g = Row(k, y0);
    if (ShowGrid) {
        canvas.SetPenColor(GridColor);
        const int y = g.High + FRowHeight * 9 / 10;
        canvas.Line(x0 + DrawingLeft, y, x0 + width - DrawingMargin, y);
    }
    canvas.SetPenColor(row.IsGroup ? GroupColor : row.Color);
    return g;
}

void TLogRenderer::DrawRowReference(TCanvas& canvas, int k, int x0, int y0, int width) {
    const auto& row = FList.Rows[static_cast<std::size_t>(k)];
    const TRowGeometry g = BeginRow(canvas, k, x0, y0, width);
    TDataHold& store = FView.Store();
    const uint32_t mask = row.Mask;
    const int64_t first = FView.Viewport().PixelToSample(0);
    const int64_t limit = FView.Viewport().PixelToSample(width - DrawingMargin) + 1;
    TWalkState s;
    if (first > 0) {
        const uint32_t a = store.ValueAt(first - 1) & mask;
        const uint32_t b = store.ValueAt(first) & mask;
        s.F = a != b ? 0 : -1;
        s.Value = b;
    } else {
        s.Value = store.ValueAt(first) & mask;
        s.F = -1;
    }
    for (;;) {
        const bool found = store.SeekChange(mask, true, limit);
        const uint32_t next = store.CurrentValue();
        const int32_t m = FView.Viewport().SampleToPixel(store.CursorPosition());
        if (!WalkEvent(canvas, k, g, x0, width, s, found, m, next)) break;
    }
}

void TLogRenderer::DrawRowsFast(TCanvas& canvas, int x0, int y0, int width) {
    // One pass over the view gathers, per pixel, which bits changed and the last word; every row's
    // walk then visits pixels instead of samples.
    const TDataHold& store = FView.Store();
    const int w = width - DrawingMargin;
    const int64_t lp = store.LastPosition();
    const int64_t first = FView.Viewport().PixelToSample(0);
    const int64_t limit = std::min(FView.Viewport().PixelToSample(w) + 1, lp);
    const int64_t firstC = std::clamp<int64_t>(first, 0, std::max<int64_t>(lp, 0));
    thread_local std::vector<TBucket> buckets;
    buckets.clear();
    const TViewWords words = store.RunLengthMode()
                                 ? CollectRunLength(store, FView.Viewport(), w, firstC, limit, buckets)
                                 : CollectPlain(store, FView.Viewport(), w, firstC, limit, buckets);

    for (int k = 0; k < FList.Count; ++k) {
        const auto& row = FList.Rows[static_cast<std::size_t>(k)];
        const TRowGeometry g = BeginRow(canvas, k, x0, y0, width);
        const uint32_t mask = row.Mask;
        TWalkState s;
        s.Value = words.First & mask;
        if (first > 0) s.F = (words.BeforeFirst & mask) != s.Value ? 0 : -1;
        bool more = true;
        for (const auto& b : buckets) {
            if (!(b.Changed & mask)) continue;
            more = WalkEvent(canvas, k, g, x0, width, s, true, b.Pixel, b.Last & mask);
            if (!more) break;
        }
        if (more) WalkEvent(canvas, k, g, x0, width, s, false, words.EndPixel, words.End & mask);
    }
}

void TLogRenderer::ChannelSegment(TCanvas& canvas, const TRowGeometry& g, int x0, int f, int m, uint32_t v,
                                  bool found) {
    if (f < 0) f = 0;
    const int xf = x0 + DrawingLeft + f;
    const int xm = x0 + DrawingLeft + m;
    if (found) canvas.Line(xm, g.High, xm, g.Low);
    if (v != 0) {
        canvas.Line(xf, g.High, xm, g.High);
    } else {
        // A low level is drawn two pixels thick.
        canvas.Line(xf, g.Low, xm, g.Low);
        canvas.Line(xf, g.Low - 1, xm, g.Low - 1);
    }
}

void TLogRenderer::GroupSegment(TCanvas& canvas, int k, const TRowGeometry& g, int x0, int f, int m,
                                uint32_t v, bool found) {
    const int X = x0 + DrawingLeft;
    bool opening = true;
    if (f < 0) {
        f = 0;
        opening = false;
    }
    const int t = std::min((m - f) / 2, 2);
    if (opening) {
        const TCanvasPoint open[] = {{X + f + t, g.Low}, {X + f, g.Middle}, {X + f + t, g.High}};
        canvas.Polyline(open);
        f += t;
    }
    if (found) {
        const TCanvasPoint bus[] = {
            {X + f, g.Low}, {X + m - t, g.Low}, {X + m, g.Middle}, {X + m - t, g.High}, {X + f, g.High}};
        canvas.Polyline(bus);
    } else {
        canvas.Line(X + f, g.Low, X + m, g.Low);
        canvas.Line(X + f, g.High, X + m, g.High);
    }
    const std::string text = ValueText(FList, v, k);
    const TTextSize size = canvas.TextExtent(text);
    if (size.Width + 2 < m - f && size.Height < g.Low - g.High)
        canvas.TextOut(X + f + 2, g.Middle - size.Height / 2, text);
}

void TLogRenderer::DrawScale(TCanvas& canvas, int x0, int y0, int width, int height) {
    ComputeRowHeight(canvas, height);
    canvas.SetPenColor(ScaleColor);
    canvas.SetFontColor(ScaleColor);
    const int b = y0 + height - FRowHeight - 5;
    canvas.Line(x0 + DrawingLeft, b, x0 + width - DrawingLeft, b);
    const int w = width - DrawingMargin;
    const double spp = static_cast<double>(FView.Viewport().SamplesPerPixel());
    const int64_t span = RoundHalfEven(w * spp);
    const double rate = FView.SampleRate();
    const int e = SIExponent(static_cast<double>(span) / rate);
    const int64_t step = std::max<int64_t>(GridStep(span), 1);
    const int64_t t = FView.Cursors().Sample(TCursorId::Trigger);
    const int zeroHeight = canvas.TextExtent("0").Height;
    const int top = std::min(height - FRowHeight + 1, height - zeroHeight);
    // The ticks of every step; the labels come after, once it is known which of them fit.
    std::vector<TScaleTick> ticks;
    int64_t c = ((FView.Viewport().Position() - t) / step) * step;
    int x = 0;
    // The ticks advance by at least one pixel per step once in view, so the loop is bounded by the
    // width; the count guards records whose mapping degenerates.
    for (int guard = 0; x <= w && guard < 100000; ++guard) {
        x = FView.Viewport().SampleToPixel(t + c);
        if (x >= 0 && x <= w) {
            canvas.Line(x0 + DrawingLeft + x, b + 5, x0 + DrawingLeft + x, b - 3);
            if (ShowGrid) {
                canvas.SetPenColor(GridColor);
                canvas.Line(x0 + DrawingLeft + x, b - 3, x0 + DrawingLeft + x, y0);
                canvas.SetPenColor(ScaleColor);
            }
            ticks.push_back({x, c});
        }
        c += step;
    }
    const auto label = [&](int64_t value) {
        return SampleUnits ? FormatGrouped(value) : FormatScaled(e, static_cast<double>(value) / rate);
    };
    for (const TScaleLabel& l : ScaleLabels(canvas, ticks, step, width, label))
        canvas.TextOut(x0 + l.Left, y0 + top, l.Text);
    if (spp < 0.5) {
        for (int p = 0; p <= w; ++p)
            if (FView.Viewport().PixelToSample(p) != FView.Viewport().PixelToSample(p + 1))
                canvas.Line(x0 + DrawingLeft + p, b - 3, x0 + DrawingLeft + p, b);
    }
}

std::vector<TLogRenderer::TScaleLabel>
TLogRenderer::ScaleLabels(TCanvas& canvas, const std::vector<TScaleTick>& ticks, int64_t step, int width,
                          const std::function<std::string(int64_t)>& text) {
    // Two digits of space between labels, so that neighbours never read as one number.
    const int gap = canvas.TextExtent("00").Width;
    const auto place = [&](int x, int lw) {
        const int left = std::max(x + DrawingLeft - lw / 2, DrawingLeft);
        return std::min(left, width - DrawingLeft - lw);
    };
    // Every k-th step's tick is labelled (k = 1, 2, 5, 10, ...); in the short form the first label is
    // written in full and the others as their distance from it, which keeps long times readable.
    const auto layout = [&](int64_t k, bool shortForm, bool& fits) {
        std::vector<TScaleLabel> labels;
        fits = true;
        int right = std::numeric_limits<int>::min() / 2;
        bool first = true;
        int64_t base = 0;
        for (const TScaleTick& tick : ticks) {
            if ((tick.Value / step) % k != 0) continue;
            std::string label;
            if (!shortForm || first) {
                label = text(tick.Value);
                base = tick.Value;
            } else {
                label = "+" + text(tick.Value - base);
            }
            const int lw = canvas.TextExtent(label).Width;
            const int left = place(tick.X, lw);
            if (left < right + gap) {
                fits = false;
                continue;
            }
            first = false;
            right = left + lw;
            labels.push_back({left, std::move(label)});
        }
        return labels;
    };
    std::vector<TScaleLabel> fallback;
    for (const bool shortForm : {false, true}) {
        for (int64_t k = 1; k <= 100000; k *= 10) {
            for (const int64_t m : {1, 2, 5}) {
                if (!shortForm && k * m > 5) break;
                bool fits = false;
                auto labels = layout(k * m, shortForm, fits);
                if (fits) return labels;
                if (fallback.empty()) fallback = std::move(labels);
            }
            if (!shortForm) break;
        }
    }
    // Labels that would overlap are left out.
    return fallback;
}

void TLogRenderer::DrawNames(TCanvas& canvas, int x0, int y0, int width, int height) {
    if (width < 11 || FList.Count == 0) return;
    ComputeRowHeight(canvas, height);
    for (int k = 0; k < FList.Count; ++k) {
        const auto& row = FList.Rows[static_cast<std::size_t>(k)];
        canvas.SetFontColor(row.IsGroup ? GroupColor : row.Color);
        // As the names column shows them: a group by its name, a channel by its number and name.
        const std::string text =
            row.IsGroup ? row.Name : std::to_string(int(row.Channels[0]) + 1) + ". " + row.Name;
        const int h = canvas.TextExtent(text).Height;
        canvas.TextOut(x0 + 5, Row(k, y0).Middle - h / 2, text);
    }
    if (DecoderRows().Count() > 0) canvas.SetFontColor(ScaleColor);
    for (int r = 0; r < DecoderRows().Count(); ++r) {
        const std::string& text = DecoderRows()[r].Name;
        canvas.TextOut(x0 + 5, DecoderRow(r, y0).Middle - canvas.TextExtent(text).Height / 2, text);
    }
}
