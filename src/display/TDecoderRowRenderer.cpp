// TDecoderRowRenderer: one pass over the items in view, merging narrow ones, choosing each box's text by
// width.
#include "TDecoderRowRenderer.h"

#include "TViewport.h"
#include "core/uDecShown.h"

#include <algorithm>
#include <climits>

namespace {
// part of a over b, channel by channel (0x00BBGGRR)
uint32_t Blend(uint32_t a, uint32_t b, int partOf256) {
    uint32_t r = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        r |= static_cast<uint32_t>((ca * partOf256 + cb * (256 - partOf256)) / 256) << shift;
    }
    return r;
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t s = 0;
    if (__builtin_add_overflow(a, b, &s)) return b > 0 ? INT64_MAX : INT64_MIN;
    return s;
}

bool IsFault(TDecItemKind kind) {
    return kind == TDecItemKind::Error || kind == TDecItemKind::NotAcknowledge;
}

using TOrderIt = std::vector<uint32_t>::const_iterator;

// The end of lane's items in the drawing order; lane -1 stands for the row's lines in one lane.
TOrderIt LaneEnd(const TDecoderRow& row, int lane) {
    if (lane < 0) return row.LineOrder.end();
    const std::size_t k = std::size_t(lane) + 1;
    return k < row.LaneBegin.size() ? row.Order.begin() + row.LaneBegin[k] : row.Order.end();
}

// The first position in lane's order of an item that ends at or after sample (relative to the trigger).
TOrderIt FirstEndingFrom(const TDecoderRow& row, int lane, int64_t sample) {
    const auto begin = lane < 0 ? row.LineOrder.begin()
                       : std::size_t(lane) < row.LaneBegin.size()
                           ? row.Order.begin() + row.LaneBegin[std::size_t(lane)]
                           : row.Order.begin();
    return std::lower_bound(begin, LaneEnd(row, lane), sample,
                            [&row](uint32_t i, int64_t s) { return row.Items[i].Last < s; });
}
} // namespace

TDecRowPalette TDecRowPalette::From(uint32_t background, uint32_t group, uint32_t scale, uint32_t grid,
                                    uint32_t trigger, uint32_t cross, uint32_t cursor2) {
    TDecRowPalette p;
    p.Background = background;
    p.Text = scale;
    p.Highlight = scale;
    auto set = [&p](TDecItemKind k, uint32_t c) { p.Outline[static_cast<std::size_t>(k)] = c; };
    set(TDecItemKind::Start, scale);
    set(TDecItemKind::Stop, scale);
    set(TDecItemKind::Address, cross);
    set(TDecItemKind::Data, group);
    set(TDecItemKind::Acknowledge, group);
    set(TDecItemKind::NotAcknowledge, trigger);
    set(TDecItemKind::Error, trigger);
    set(TDecItemKind::FrameEnd, scale);
    set(TDecItemKind::Bit, cursor2);
    set(TDecItemKind::Statistics, grid);
    for (std::size_t k = 0; k < p.Fill.size(); ++k)
        p.Fill[k] = Blend(p.Outline[k], background, 80);
    // Faults are filled in their full colour, so that they stand out in a row of quiet boxes.
    for (const TDecItemKind k : {TDecItemKind::Error, TDecItemKind::NotAcknowledge})
        p.Fill[static_cast<std::size_t>(k)] = Blend(p.Outline[static_cast<std::size_t>(k)], background, 200);
    return p;
}

int TDecoderRowRenderer::LaneTop(int lane, int lanes, int top, int bottom) {
    lanes = std::max(lanes, 1);
    return top + static_cast<int>(int64_t(bottom - top + 1) * lane / lanes);
}

bool TDecoderRowRenderer::Collapsed(const TDecoderRow& row, int top, int bottom, int fontHeight) {
    const int lanes = row.LaneCount();
    return lanes > 1 && (bottom - top + 1) / lanes < fontHeight + 2;
}

int TDecoderRowRenderer::LaneAt(int y, int lanes, int top, int bottom) {
    for (int k = lanes - 1; k > 0; --k)
        if (y >= LaneTop(k, lanes, top, bottom)) return k;
    return 0;
}

void TDecoderRowRenderer::Draw(TCanvas& canvas, const TDecoderRow& row, const TViewport& view, int left,
                               int top, int bottom, int width) const {
    const int lanes = row.LaneCount();
    if (Collapsed(row, top, bottom, canvas.FontHeight())) {
        DrawLane(canvas, row, -1, view, left, top, bottom, width);
        return;
    }
    // A gap of a pixel between lanes keeps their boxes apart.
    for (int k = 0; k < lanes; ++k) {
        const int laneBottom = k + 1 < lanes ? LaneTop(k + 1, lanes, top, bottom) - 2 : bottom;
        DrawLane(canvas, row, k, view, left, LaneTop(k, lanes, top, bottom), laneBottom, width);
    }
}

void TDecoderRowRenderer::DrawLane(TCanvas& canvas, const TDecoderRow& row, int lane, const TViewport& view,
                                   int left, int top, int bottom, int width) const {
    if (width <= 0 || bottom <= top || row.Order.empty()) return;
    const int64_t off = row.Offset;
    const int64_t viewFirst = view.Position() - off;
    const int64_t viewLast = SaturatingAdd(view.PixelToSample(width), 1) - off;
    // Items are in order of their last sample; one that ends later than the view's end plus the widest
    // span cannot reach back into the view.
    const int64_t stop = SaturatingAdd(viewLast, row.MaxSpan);
    auto pixel = [&](int64_t sample) {
        return std::clamp<int32_t>(view.SampleToPixel(SaturatingAdd(sample, off)), -1, width + 1);
    };

    int barFrom = 0, barTo = -1;
    bool barOpen = false, barFault = false;
    auto flush = [&] {
        if (!barOpen) return;
        const auto kind = static_cast<std::size_t>(barFault ? TDecItemKind::Error : TDecItemKind::Data);
        const int a = std::max(barFrom, 0), b = std::min(barTo, width);
        if (b >= a) canvas.FillRect(left + a, top, b - a + 1, bottom - top + 1, Palette.Outline[kind]);
        barOpen = false;
    };
    // Faults are drawn again at the end: a box that spans them must not hide them.
    thread_local std::vector<uint32_t> faults;
    faults.clear();
    const TOrderIt end = LaneEnd(row, lane);
    for (auto it = FirstEndingFrom(row, lane, viewFirst); it != end; ++it) {
        const TDecItem& item = row.Items[*it];
        if (item.Last > stop) break;
        if (item.First > viewLast) continue;
        const int x1 = pixel(item.First), x2 = pixel(item.Last);
        if (IsFault(item.Kind)) faults.push_back(*it);
        if (x2 - x1 < MinBoxWidth) {
            if (barOpen && x1 <= barTo + MergeGap) {
                barTo = std::max(barTo, x2);
                barFault = barFault || IsFault(item.Kind);
            } else {
                flush();
                barOpen = true;
                barFrom = x1;
                barTo = x2;
                barFault = IsFault(item.Kind);
            }
            continue;
        }
        flush();
        DrawBox(canvas, row, item, x1, x2, left, top, bottom, width);
    }
    flush();
    for (const uint32_t i : faults) {
        const TDecItem& item = row.Items[i];
        const int x1 = pixel(item.First), x2 = pixel(item.Last);
        if (x2 - x1 >= MinBoxWidth) {
            DrawBox(canvas, row, item, x1, x2, left, top, bottom, width);
        } else {
            const int a = std::max(x1, 0), b = std::min(x2, width);
            if (b >= a)
                canvas.FillRect(left + a, top, b - a + 1, bottom - top + 1,
                                Palette.Outline[static_cast<std::size_t>(item.Kind)]);
        }
    }

    if (row.Highlight < 0 || static_cast<std::size_t>(row.Highlight) >= row.Items.Size()) return;
    // The marked line shows on its own item and on the row items that belong to it.
    const TDecItem& marked = row.Items[static_cast<std::size_t>(row.Highlight)];
    auto frame = [&](const TDecItem& item) {
        // A frame two pixels thick around the item, wide enough to be seen around a one-pixel mark.
        const int a = std::max(pixel(item.First) - 2, 0), b = std::min(pixel(item.Last) + 2, width);
        const int y1 = top - 2, y2 = bottom + 2;
        canvas.SetPenColor(Palette.Highlight);
        for (int d = 0; d < 2; ++d) {
            canvas.Line(left + a + d, y1, left + a + d, y2);
            canvas.Line(left + b - d, y1, left + b - d, y2);
            canvas.Line(left + a, y1 + d, left + b, y1 + d);
            canvas.Line(left + a, y2 - d, left + b, y2 - d);
        }
    };
    const bool drawn = lane < 0 ? DecoderRowShows(marked) && !marked.RowOnly
                                : DecoderRowDraws(marked) && marked.Lane == lane;
    if (drawn && marked.Last >= viewFirst && marked.First <= viewLast) frame(marked);
    if (marked.RowOnly || lane < 0) return;
    // Row items lie near their line: the search looks a little beyond its span.
    const int64_t near = std::max<int64_t>(marked.Last - marked.First, 1) * 4;
    for (auto it = FirstEndingFrom(row, lane, SaturatingAdd(marked.First, -near)); it != end; ++it) {
        const TDecItem& item = row.Items[*it];
        if (item.Last > SaturatingAdd(marked.Last, near + row.MaxSpan)) break;
        if (item.RowOnly && item.Line == marked.Line && item.Last >= viewFirst && item.First <= viewLast)
            frame(item);
    }
}

void TDecoderRowRenderer::DrawBox(TCanvas& canvas, const TDecoderRow& row, const TDecItem& item, int x1,
                                  int x2, int left, int top, int bottom, int width) const {
    const auto kind = static_cast<std::size_t>(item.Kind);
    const int a = std::max(x1, 0), b = std::min(x2, width);
    canvas.FillRect(left + a, top, b - a + 1, bottom - top + 1, Palette.Outline[kind]);
    // The outline stays open where the box runs on out of the view.
    const int ia = x1 < 0 ? a : a + 1, ib = x2 > width ? b : b - 1;
    if (ib >= ia && bottom - top >= 2)
        canvas.FillRect(left + ia, top + 1, ib - ia + 1, bottom - top - 1, Palette.Fill[kind]);
    // The longest text that fits the visible part of the box.
    const int room = b - a - 3;
    const int height = bottom - top - 1;
    if (room <= 0 || canvas.FontHeight() > height + 2) return;
    for (int level = 0; level < TDecItems::TextLevels; ++level) {
        const std::string_view t = row.Items.Text(item, level);
        if (t.empty()) continue;
        const std::string text = DecShownText(t);
        const TTextSize size = canvas.TextExtent(text);
        if (size.Width > room) continue;
        canvas.SetFontColor(Palette.Text);
        canvas.TextOut(left + a + 2, top + (bottom - top + 1 - size.Height) / 2, text);
        return;
    }
}

int TDecoderRowRenderer::ItemAt(const TDecoderRow& row, const TViewport& view, int x, int width, int lane) {
    const int64_t off = row.Offset;
    // Bars hide items a pixel or two apart: the nearest item within reach of the pixel wins.
    constexpr int reach = MergeGap + 1;
    const int64_t from = view.PixelToSample(std::max(x - reach, 0)) - off;
    const int64_t to = SaturatingAdd(view.PixelToSample(std::min(x + reach, width)), 1) - off;
    const int64_t stop = SaturatingAdd(to, row.MaxSpan);
    int best = -1, bestDistance = INT_MAX;
    lane = std::clamp(lane, -1, row.LaneCount() - 1);
    const TOrderIt end = LaneEnd(row, lane);
    for (auto it = FirstEndingFrom(row, lane, from); it != end; ++it) {
        const TDecItem& item = row.Items[*it];
        if (item.Last > stop) break;
        if (item.First > to) continue;
        const int x1 = view.SampleToPixel(SaturatingAdd(item.First, off));
        const int x2 = view.SampleToPixel(SaturatingAdd(item.Last, off));
        const int distance = x < x1 ? x1 - x : (x > x2 ? x - x2 : 0);
        // Inside a box: the box; of nested spans the shortest, as it is drawn on top.
        if (distance <= reach &&
            (distance < bestDistance ||
             (distance == bestDistance && best >= 0 &&
              item.Last - item.First < row.Items[static_cast<std::size_t>(best)].Last -
                                           row.Items[static_cast<std::size_t>(best)].First))) {
            best = static_cast<int>(*it);
            bestDistance = distance;
        }
    }
    return best;
}
