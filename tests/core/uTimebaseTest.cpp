// uTimebase: every entry of the shared rate table against the rates written out by hand.
#include "core/uTimebase.h"
#include "TimebaseRates.h"

#include <gtest/gtest.h>

namespace {
TEST(uTimebase, EveryCodeHasTheDeviceRate) {
    EXPECT_EQ(DefaultSampleRate, 1e8);
    const auto rates = SampleRateTable(DefaultSampleRate);
    for (int code = 0; code < TimebaseCodes; ++code)
        EXPECT_EQ(rates[static_cast<std::size_t>(code)], RateAt100MHz(code)) << "code " << code;
    // Another clock scales every entry alike.
    const auto slow = SampleRateTable(DefaultSampleRate / 4);
    for (int code = 0; code < TimebaseCodes; ++code)
        EXPECT_EQ(slow[static_cast<std::size_t>(code)], RateAt100MHz(code) / 4) << "code " << code;
}
} // namespace
