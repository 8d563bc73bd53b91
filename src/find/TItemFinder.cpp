// TItemFinder: the tests of a text, an expression or successive bytes item by item.
#include "TItemFinder.h"

#include "core/TDecItems.h"
#include "core/TDecoderRows.h"

#include <algorithm>
#include <cctype>

namespace {
// The result lines, those their row items show included, and the row items of the levels a line does not
// name (conditions, acknowledges, bits); a row item of data repeats its line.
bool Searched(const TDecItem& item) {
    return DecoderRowShows(item) && (!item.RowOnly || item.Kind != TDecItemKind::Data);
}

// Plain texts are found regardless of case, as a find box does.
bool ContainsFolded(std::string_view text, const std::string& folded) {
    if (folded.empty()) return false;
    return std::search(text.begin(), text.end(), folded.begin(), folded.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

std::optional<uint8_t> TItemFinder::ItemByte(std::string_view text) {
    const auto at = text.find("0x");
    if (at == std::string_view::npos || at + 2 >= text.size()) return std::nullopt;
    int v = 0, digits = 0;
    for (std::size_t i = at + 2; i < text.size() && Hex(text[i]) >= 0; ++i, ++digits)
        v = v * 16 + Hex(text[i]);
    if (digits == 0 || digits > 2) return std::nullopt;
    return static_cast<uint8_t>(v);
}

std::vector<TFindMatch> TItemFinder::FindAll(int64_t from, int64_t to, std::size_t limit) {
    std::vector<TFindMatch> out;
    FTruncated = false;
    const TFindCondition& c = FCondition;
    if (!c.OnItems()) return out;
    std::string folded = c.Text;
    for (auto& ch : folded)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto add = [&](const TDecItem& first, const TDecItem& last, std::string text) {
        if (out.size() >= limit) {
            FTruncated = true;
            return false;
        }
        out.push_back({first.First + FOffset, last.Last + FOffset, first.Sample + FOffset, std::move(text)});
        return true;
    };
    auto inRange = [&](const TDecItem& item) {
        const int64_t p = item.First + FOffset;
        return Searched(item) && p >= from && p <= to;
    };
    if (c.Kind == TFindKind::Bytes) {
        // The data items in order, each with its byte; other findings (acknowledges, stops) lie between them.
        std::vector<std::pair<std::size_t, uint8_t>> data;
        for (std::size_t i = 0; i < FItems.Size(); ++i) {
            const TDecItem& item = FItems[i];
            if (item.Kind != TDecItemKind::Data || !inRange(item)) continue;
            if (const auto b = ItemByte(FItems.Text(item))) data.emplace_back(i, *b);
        }
        const std::size_t n = c.Bytes.size();
        for (std::size_t k = 0; k + n <= data.size(); ++k) {
            bool all = true;
            for (std::size_t j = 0; all && j < n; ++j)
                all = data[k + j].second == c.Bytes[j];
            if (!all) continue;
            std::string text;
            for (std::size_t j = 0; j < n; ++j)
                text += (j ? " " : "") + std::string(FItems.Text(FItems[data[k + j].first]).substr(0, 4));
            if (!add(FItems[data[k].first], FItems[data[k + n - 1].first], text)) break;
        }
        return out;
    }
    for (std::size_t i = 0; i < FItems.Size(); ++i) {
        const TDecItem& item = FItems[i];
        if (!inRange(item)) continue;
        const std::string_view text = FItems.Text(item);
        const bool hit = c.Kind == TFindKind::Text ? ContainsFolded(text, folded)
                                                   : std::regex_search(text.begin(), text.end(), *c.Pattern);
        if (hit && !add(item, item, std::string(text))) break;
    }
    return out;
}
