// TDemoRun: recognising the option of a run on the demo device.
#include "TDemoRun.h"

#include <algorithm>

bool TDemoRun::Requested(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), Option) != args.end();
}
