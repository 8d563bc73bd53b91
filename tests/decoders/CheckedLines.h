// The result lines of a decoding, after checking every item against its line.
#pragma once

#include "core/TDecItems.h"
#include "decoders/uDecResults.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

// Each decoder test reads its lines through this, so every fixture also checks the items: a numbered
// line starts with the item's sample and ends with its text, the span ends at that sample, a byte spans
// its bits, the shorter texts are shorter, and a line that reports a fault has a fault's kind. A row item
// belongs to a line there is, lies in a lane there is and is no line of its own.
inline std::vector<std::string> CheckedLines(const TDecItems& items) {
    std::vector<std::string> lines = items.Lines();
    EXPECT_EQ(lines.size(), items.LineCount());
    const std::size_t lanes = std::max<std::size_t>(items.Lanes().size(), 1);
    for (std::size_t i = 0; i < items.Size(); ++i) {
        const TDecItem& item = items[i];
        EXPECT_LT(item.Lane, lanes) << i;
        EXPECT_LT(item.Line, lines.size()) << i;
        if (item.RowOnly) {
            EXPECT_TRUE(item.Numbered);
            EXPECT_LE(item.First, item.Last) << items.Text(item);
            EXPECT_FALSE(items.Text(item).empty());
            continue;
        }
        EXPECT_EQ(items.ItemOfLine(int(item.Line)), int(i));
    }
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const TDecItem& item = items[std::size_t(items.ItemOfLine(int(n)))];
        const std::string& line = lines[n];
        const std::string text(items.Text(item));
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.ends_with(text));
        if (!item.Numbered) {
            EXPECT_EQ(line, text);
            continue;
        }
        EXPECT_EQ(DecLineSample(line), item.Sample);
        EXPECT_EQ(item.Last, item.Sample);
        EXPECT_LE(item.First, item.Last);
        if (item.Kind == TDecItemKind::Address || item.Kind == TDecItemKind::Data) {
            EXPECT_LT(item.First, item.Last);
        }
        for (int level = 1; level < TDecItems::TextLevels; ++level)
            EXPECT_LE(items.Text(item, level).size(), items.Text(item, level - 1).size()) << level;
        const bool fault =
            text.find("rror") != std::string::npos || text.find("not fully") != std::string::npos;
        const bool faultKind = item.Kind == TDecItemKind::Error || item.Kind == TDecItemKind::NotAcknowledge;
        EXPECT_EQ(fault, faultKind);
    }
    return lines;
}
