// TStateListing: the parallel decoder's values taken from its row, and their lines.
#include "TStateListing.h"

#include "core/TDecoderRows.h"
#include "decoders/TDecoderInfo.h"
#include "uListText.h"

#include <algorithm>

namespace {
// Index of the parallel decoder's row, looked up by its section; a negative result means no such
// row, which both callers test for.
int ParallelRow(const TDecoderRows& rows) {
    return rows.Find(Decoder(TDecKind::Parallel).Section);
}
} // namespace

bool TStateListing::Available(const TDecoderRows& rows) {
    return ParallelRow(rows) >= 0;
}

// Empties the old listing before looking for the row, so a failed lookup leaves no lines, name or
// offset behind.
bool TStateListing::Build(const TDecoderRows& rows) {
    FSamples.clear();
    FTextEnds.clear();
    FTexts.clear();
    FName.clear();
    FOffset = 0;
    const int r = ParallelRow(rows);
    FExists = r >= 0;
    if (!FExists) return false;
    const TDecoderRow& row = rows[r];
    FName = row.Name;
    FOffset = row.Offset;
    const TDecItems& items = row.Items;
    // Copied: the row may be replaced by the next decoding before the list is refreshed.
    for (std::size_t i = 0; i < items.Size(); ++i) {
        const TDecItem& item = items[i];
        // A skipped item adds to neither vector, so index n means the same line in FSamples and
        // FTextEnds.
        if (!DecoderRowShows(item)) continue;
        FSamples.push_back(item.Sample);
        FTexts += items.Text(item);
        FTextEnds.push_back(FTexts.size());
    }
    return true;
}

int64_t TStateListing::Position(int64_t n) const {
    // Without lines the clamp below would get an upper bound of -1, under its lower bound.
    if (FSamples.empty()) return 0;
    return FSamples[static_cast<std::size_t>(std::clamp<int64_t>(n, 0, Count() - 1))] + FOffset;
}

int64_t TStateListing::LineOfPosition(int64_t position) const {
    // The search needs FSamples in ascending order. With samples -5, 0, 7 and offset 100, position
    // 103 becomes 3; the first later sample has index 2, so the line is 1.
    const auto after = std::upper_bound(FSamples.begin(), FSamples.end(), position - FOffset);
    return std::max<int64_t>(after - FSamples.begin() - 1, 0);
}

std::string TStateListing::Line(int64_t n, double sampleRate, bool relative) const {
    const auto k = static_cast<std::size_t>(n);
    const std::size_t begin = k == 0 ? 0 : FTextEnds[k - 1];
    const std::string_view value = std::string_view(FTexts).substr(begin, FTextEnds[k] - begin);
    std::string line = relative ? RelativePrefix(k == 0 ? 0 : FSamples[k] - FSamples[k - 1], sampleRate)
                                : TriggerPrefix(FSamples[k], sampleRate);
    line += value;
    return line;
}
