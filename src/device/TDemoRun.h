// TDemoRun: "qubrix --demo": one run on the demo device, the stored interface left as it was.
#pragma once

#include <string>
#include <vector>

class TAnalyzer;

class TDemoRun {
public:
    static constexpr const char* Option = "--demo";

    [[nodiscard]] static bool Requested(const std::vector<std::string>& args);

    // After the analyzer read its keys and before it connects: puts the analyzer on the demo device
    // behind the emulated USB bridge; the analyzer writes the interface stored before at its end.
    static void Begin(TAnalyzer& analyzer);
};
