// qubrix_demo_layout: writes the layout that names the demo device's signals, the package's example layout.
#include "core/TChannelModel.h"
#include "device/emulator/TDemoChannels.h"
#include "files/uLayoutFile.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "Usage: qubrix_demo_layout OUT.aly\n";
        return 1;
    }
    TChannelModel model;
    TDemoChannels::Apply(model);
    model.ApplyChannelSetup();
    const TFileResult result = SaveLayout(model, argv[1]);
    if (result.Ok()) return 0;
    std::cerr << "qubrix_demo_layout: " << argv[1] << ": " << result.Text();
    if (const std::string detail = result.Detail(); !detail.empty()) std::cerr << ": " << detail;
    std::cerr << "\n";
    return 2;
}
