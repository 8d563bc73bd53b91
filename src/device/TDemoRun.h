// TDemoRun: "qubrix --demo": one run on the demo device, the stored interface left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TAnalyzer;

class TDemoRun {
public:
    static constexpr const char* Option = "--demo";

    [[nodiscard]] static bool Requested(const std::vector<std::string>& args);

    // After the analyzer read its keys and before it connects: remembers the configured interface and
    // puts the analyzer on the demo device behind the emulated USB bridge.
    void Begin(TAnalyzer& analyzer);
    // After the analyzer wrote its keys at exit, before the settings file closes: writes the
    // remembered interface back, so the demo does not outlive the run.
    void End() const;
    [[nodiscard]] bool Active() const { return FActive; }

private:
    bool FActive = false;
    uint8_t FConnection = 1;
    bool FDemo = false;
};
