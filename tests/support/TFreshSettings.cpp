// TFreshSettings: every test starts on the settings a new process starts on, none left by the test before.
#include "core/uINIfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The shared settings outlive a test: a file it left open, or the keys its objects wrote into the
// in-memory settings used while none is open, would be read by the next test's objects.
class TFreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (SettingsFileOpen())
            std::fprintf(stderr, "%s.%s left the settings file open\n", test.test_suite_name(), test.name());
        Reset();
    }
    static void Reset() {
        CloseSettingsFile();
        Settings() = TSettingsFile(std::string());
    }
};

const bool Registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
    return true;
}();

} // namespace
