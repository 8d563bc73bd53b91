// Texts of the Text view's lines: value column widths, the position and time prefixes, padding.
#pragma once

#include <cstdint>
#include <string>

struct TDisplayItem;

// Characters of a display row's value column: 1 for a channel, by radix and width for a group.
int ListColumnWidth(const TDisplayItem& row);
// "%10d (%10ss)  " with d and FormatSI(3, d / sampleRate): the distance from the trigger cursor.
std::string TriggerPrefix(int64_t d, double sampleRate);
// "+%10d (+%10ss) ": the distance from the line before, in the state view with relative times.
std::string RelativePrefix(int64_t d, double sampleRate);
// text with blanks in front up to width characters; a longer text is kept whole.
std::string PadLeft(const std::string& text, std::size_t width);
