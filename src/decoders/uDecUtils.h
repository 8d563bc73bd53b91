// Stepping through the record for the decoders, and the shared result-line format.
#pragma once

#include "TDecContext.h"
#include "uDecData.h"

#include <cstdint>
#include <string>
#include <vector>

// Sets the range a..b (either order, clamped to the record) and reads its first sample.
void DecStart(TDecData& d, int64_t a, int64_t b);
// Steps to the next change under mask; true when the range end was reached without one.
bool DecNextChange(TDecData& d, uint32_t mask);
// Moves to the sample nearest to t (seconds from the trigger); true, and nothing moved, outside the record.
bool DecGoToTime(TDecData& d, double t);

// "<sample> (<time>s) <text>" at the current position.
std::string DecLine(const TDecData& d, const std::string& text);
// Sets DecInvert, starts the range the context chooses and returns the state.
TDecData DecBegin(TDataHold& store, const TDecContext& context, uint32_t invert);

// The single character of code when code >= 31 (and <= 255), else the fallback.
std::string DecCharText(uint32_t code, const std::string& fallback);
// "0x" and value in upper-case hexadecimal with at least digits digits (printf's "0x%.2X" without its cost).
std::string DecHex(uint32_t value, int digits);
// printf into a std::string.
std::string DecFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline uint32_t DecBit(int channel) {
    return channel >= 0 && channel < 32 ? 1u << channel : 0u;
}
