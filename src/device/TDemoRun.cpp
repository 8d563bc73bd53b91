// TDemoRun: recognising the option and switching one run to the demo device.
#include "TDemoRun.h"

#include "TAnalyzer.h"

#include <algorithm>

bool TDemoRun::Requested(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), Option) != args.end();
}

void TDemoRun::Begin(TAnalyzer& analyzer) {
    analyzer.UseDemoDeviceForThisRun();
}
