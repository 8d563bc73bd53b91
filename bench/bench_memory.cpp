// bench_memory: the program's resident memory, offscreen, before a capture on the demo device, after it
// and with I2C, SPI and RS-232 rows.
#include "app/windows/TCaptureControl.h"
#include "app/windows/TWindowWiring.h"
#include "app/windows/TfrmMain.h"
#include "core/TDataHold.h"
#include "core/TMessages.h"
#include "decoders/TDecSetup.h"
#include "device/TAnalyzer.h"
#include "device/TTransportFactory.h"
#include "device/emulator/TDemoDevice.h"

#include <QAction>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
// Runs the real main window on a throwaway ini file and reads the process's resident size at three
// points, each after Settle has let the window catch up. No event loop runs in between, so main
// calls the poll tick itself until the device is ready and then until a record arrives. The stages
// build on each other: both later figures are printed as growth over the first. A device that is
// not ready, or a record that never comes, ends the run with 1.
class TStderrMessages final : public TMessages {
public:
    void Show(TMessageKind, const std::string& caption, const std::string& text) override {
        std::cerr << caption << ": " << text << "\n";
    }
    bool Ask(const std::string&, const std::string&) override { return true; }
    void Beep() override {}
};

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    // The value follows the six characters of "VmRSS:" in kB, and strtod skips the blanks: 204800
    // kB gives 200.0. Without such a line the result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Channels as the program counts them from 0.
TDecSetup Setup(TDecKind kind, std::vector<int> channels, const char* baud = nullptr) {
    TDecSetup s;
    s.Kind = kind;
    // Defaults go in first, as they would overwrite the channels and the baud rate set below.
    s.Values = Decoder(kind).Defaults();
    s.Values.Channels = std::move(channels);
    if (baud) s.Values.Texts[0] = baud;
    return s;
}

void Settle() {
    // Handling an event can post others, such as a repaint after a layout, hence several passes.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}
} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    char folder[] = "/tmp/qubrix-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string ini = std::string(folder) + "/qubrix.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // TfrmMain gets its path.
    std::ofstream(ini) << "[MAIN]\r\nFIRSTPROGRAMRUN=0\r\n[HW]\r\nDEMO_DEVICE=1\r\nCONNECTION=1\r\n";
    TStderrMessages messages;
    auto main = std::make_unique<TfrmMain>(ini, nullptr, &messages);
    main->Transports().Demo().Model.Instant = true; // the capture's own time is not measured here
    main->FinishStartup();
    main->show();
    Settle();
    const double idle = ResidentMiB();

    for (int i = 0; i < 20 && main->Analyzer().State != Ready; ++i)
        main->Capture().PollTimerTick();
    // Taken before the start: a changed count is how the loop below knows that a new record was
    // loaded.
    const uint64_t loads = main->DataHold().LoadCount();
    if (!main->Action("Go1")->isEnabled()) {
        std::cerr << "the demo device is not ready: " << main->Analyzer().StateText() << "\n";
        return 1;
    }
    main->Action("Go1")->trigger();
    for (int i = 0; i < 100 && main->DataHold().LoadCount() == loads; ++i)
        main->Capture().PollTimerTick();
    if (main->DataHold().LoadCount() == loads) {
        std::cerr << "no record came\n";
        return 1;
    }
    Settle();
    const double captured = ResidentMiB();
    const int32_t items = main->DataHold().ItemCount();

    main->Wiring().SetDecoderSetups({Setup(TDecKind::I2C, {9, 8}), Setup(TDecKind::SPI, {11, 12, 10, 13}),
                                     Setup(TDecKind::RS232, {14}, "1000000")});
    for (const std::string& e : main->Wiring().RerunDecoders())
        std::cerr << e << "\n";
    Settle();
    const double decoded = ResidentMiB();

    // 1,048,576 words of 4 bytes are 4.0 MiB, so a growth of 8 MiB prints as 2.00 records.
    const double record = TDataHold::Capacity * 4.0 / (1 << 20);
    std::printf("record: %d words (%.1f MiB)\n", items, record);
    std::printf("%-24s %8s %16s\n", "", "VmRSS", "over idle");
    std::printf("%-24s %6.1f MB\n", "idle (window shown)", idle);
    std::printf("%-24s %6.1f MB %7.1f MB = %.2f records\n", "after a capture", captured, captured - idle,
                (captured - idle) / record);
    // Also measured from idle, so this row includes the growth of the capture.
    std::printf("%-24s %6.1f MB %7.1f MB = %.2f records\n", "with I2C, SPI, RS-232", decoded, decoded - idle,
                (decoded - idle) / record);
    main.reset();
    // The ini file goes first, since rmdir removes only an empty folder.
    std::remove(ini.c_str());
    rmdir(folder);
    return 0;
}
