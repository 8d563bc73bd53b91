// TDemoRun: "qubrix --demo": one run on the demo device, the stored interface left as it was
// (TAnalyzer::UseDemoDeviceForThisRun).
#pragma once

#include <string>
#include <vector>

class TDemoRun {
public:
    static constexpr const char* Option = "--demo";

    [[nodiscard]] static bool Requested(const std::vector<std::string>& args);
};
