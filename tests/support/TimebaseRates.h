// TimebaseRates: the analyzer's sample rates per timebase code at its 100 MHz clock, written out by hand.
#pragma once

#include <array>

// Codes 0..18 of the device's timebase; every later code (the external clock first) takes code 1's rate.
constexpr std::array<double, 19> RatesAt100MHz = {1e8, 5e7, 2e7, 1e7, 5e6, 2e6, 1e6, 5e5, 2e5, 1e5,
                                                  5e4, 2e4, 1e4, 5e3, 2e3, 1e3, 500, 200, 100};
constexpr double ExternalClockEntry = 5e7;

// The expected rate of any of the 32 codes.
constexpr double RateAt100MHz(int code) {
    return code < 19 ? RatesAt100MHz[static_cast<std::size_t>(code)] : ExternalClockEntry;
}
