// uTimebase: the analyzer's default sample rate, its timebase divisors and the rate table they give.
#pragma once

#include <array>
#include <cstdint>

// The analyzer's own clock: the rate of timebase 0 and of a record that names none.
constexpr double DefaultSampleRate = 100000000.0;

// Timebase indices 0..18 divide the clock; index 19 is the external clock.
constexpr int TimebaseCount = 19;
constexpr int TimebaseCodes = 32; // the timebase field holds five bits

// Divisors of the 100 MHz device: 1-2-5 steps from the full clock down to 100 Hz.
constexpr std::array<int32_t, TimebaseCount> TimebaseDivisors = {
    1,    2,    5,     10,    20,    50,     100,    200,    500,    1000,
    2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};

// The divisor entry of a timebase index: the external clock and every index past the table take entry 1,
// as the device's own timebase table does.
constexpr int TimebaseEntry(int index) {
    return index >= 0 && index < TimebaseCount ? index : 1;
}

// Sample rate of every timebase code at a clock, for a divisor table.
constexpr std::array<double, TimebaseCodes>
SampleRateTable(double clock, const std::array<int32_t, TimebaseCount>& divisors = TimebaseDivisors) {
    std::array<double, TimebaseCodes> rates{};
    for (int i = 0; i < TimebaseCodes; ++i)
        rates[static_cast<std::size_t>(i)] = clock / divisors[static_cast<std::size_t>(TimebaseEntry(i))];
    return rates;
}
