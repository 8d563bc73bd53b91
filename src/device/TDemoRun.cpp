// TDemoRun: switching one run to the demo device and restoring the stored interface at its end.
#include "TDemoRun.h"

#include "TAnalyzer.h"
#include "uINIfile.h"

#include <algorithm>

bool TDemoRun::Requested(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), Option) != args.end();
}

void TDemoRun::Begin(TAnalyzer& analyzer) {
    FActive = true;
    FConnection = analyzer.Connection;
    FDemo = analyzer.DemoDevice();
    analyzer.SetDemoDevice(true);
    analyzer.Connection = TAnalyzer::ConnectionUsb;
}

void TDemoRun::End() const {
    if (!FActive) return;
    // The same keys and encodings the analyzer writes at its end.
    Settings().WriteInteger("HW", "CONNECTION", TAnalyzer::ConnectionKey(FConnection, FDemo));
    Settings().WriteBool("HW", "DEMO_DEVICE", TAnalyzer::DemoFlagKey(FConnection, FDemo));
}
