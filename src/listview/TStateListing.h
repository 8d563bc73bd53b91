// TStateListing: the Text view's lines of the parallel decoder's sampled values, one per clock edge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDecoderRows;

class TStateListing {
public:
    // Takes the values of the parallel decoder's row; false (and no lines) when there is no such row.
    bool Build(const TDecoderRows& rows);
    [[nodiscard]] static bool Available(const TDecoderRows& rows);

    [[nodiscard]] bool Exists() const { return FExists; }
    [[nodiscard]] const std::string& Name() const { return FName; }
    [[nodiscard]] int64_t Count() const { return static_cast<int64_t>(FSamples.size()); }
    // Record position of line n, n clamped to the lines; 0 when there are none.
    [[nodiscard]] int64_t Position(int64_t n) const;
    // Index of the last line whose position is at most position (0 before the first).
    [[nodiscard]] int64_t LineOfPosition(int64_t position) const;
    // "<sample> (<time>s)  <value>" as a Text view line; relative: the distance from the line before.
    [[nodiscard]] std::string Line(int64_t n, double sampleRate, bool relative) const;

private:
    bool FExists = false;
    std::string FName;
    int64_t FOffset = 0;
    std::vector<int64_t> FSamples; // relative to the trigger at the decoding
    std::vector<std::size_t> FTextEnds;
    std::string FTexts;
};
