// grab_pictures: writes pictures of the main window, the decoder dialogs and the results window to PNG files.
#include "app/windows/TCaptureControl.h"
#include "app/windows/TMainWindows.h"
#include "app/windows/TfrmMain.h"
#include "cli/TStreamMessages.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/TStatusSink.h"
#include "decoders/TDecEnvironment.h"
#include "decoders/windows/TfrmDecBase.h"
#include "decoders/windows/TfrmDecDisplay.h"
#include "decoders/windows/uDecDialogs.h"
#include "device/TAnalyzer.h"
#include "device/emulator/TSignalSource.h"
#include "display/TViewModel.h"
#include "display/windows/TfrmWave.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The pictures take a few seconds; a build step that takes longer is stuck (a window waiting for input, a
// capture that never ends) and must fail rather than hold the build. GRAB_PICTURES_TIME_LIMIT_MS sets
// another limit.
constexpr long DefaultTimeLimitMs = 120000;

void StartWatchdog() {
    long limit = DefaultTimeLimitMs;
    if (const char* s = std::getenv("GRAB_PICTURES_TIME_LIMIT_MS"); s && *s) limit = std::atol(s);
    if (limit <= 0) limit = DefaultTimeLimitMs;
    // The text is made now: when the limit passes, nothing that takes a lock may run.
    const std::string text = "grab_pictures: not done after " + std::to_string(limit) + " ms, given up\n";
    std::thread([limit, text] {
        std::this_thread::sleep_for(std::chrono::milliseconds(limit));
        (void)!write(2, text.data(), text.size());
        _exit(3);
    }).detach();
}

// No main window around the dialogs: the status panels go nowhere.
class TNoStatus final : public TStatusSink {
public:
    void SetStatusText(int, const std::string&) override {}
    void RepaintStatus() override {}
    void SetZoomTrackBar(int, int, int, int, int) override {}
};

bool Save(QWidget& window, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
    if (window.grab().save(path)) return true;
    std::cerr << "grab_pictures: " << path.toStdString() << ": cannot be written\n";
    return false;
}

// The main window after a capture from the demo device, on a settings file of its own that is thrown
// away, so the user's settings are neither read nor written.
bool SaveMainWindow(const QString& folder) {
    QTemporaryDir settings;
    if (!settings.isValid()) {
        std::cerr << "grab_pictures: no temporary folder for the settings\n";
        return false;
    }
    const std::string ini = settings.filePath("qubrix.ini").toStdString();
    std::ofstream(ini, std::ios::binary) << "[MAIN]\r\nFIRSTPROGRAMRUN=0\r\n"; // no about box
    TfrmMain main(ini);
    main.UseDemoDeviceForThisRun();
    main.FinishStartup();
    main.resize(1000, 700);
    main.show();
    main.Action("HorizontalTile1")->trigger();
    // The demo's serial lines need the fastest timebase.
    main.findChild<QComboBox*>("cbTimebase")->setCurrentIndex(0);
    TAnalyzer& device = main.Analyzer();
    for (int i = 0; i < 20 && device.State != Ready; ++i)
        main.Capture().PollTimerTick();
    if (device.State != Ready) {
        std::cerr << "grab_pictures: the demo device does not answer\n";
        return false;
    }
    main.Action("Go1")->trigger();
    for (int i = 0; i < 50 && device.State != Ready; ++i)
        main.Capture().PollTimerTick();
    if (device.State != Ready) {
        std::cerr << "grab_pictures: the demo capture does not end\n";
        return false;
    }
    // Close enough to the trigger that the demo's buses read as waveforms.
    main.Windows().Wave->Model().SetView(8192, 40000);
    QApplication::processEvents();
    return Save(main, folder, "main");
}
} // namespace

int main(int argc, char** argv) {
    StartWatchdog();
    // Headless unless a platform is asked for, so that it runs without a desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has taken its own options; anything else that looks like an option is not a folder name.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "Usage: grab_pictures FOLDER\n";
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::cerr << "grab_pictures: " << argv[1] << ": cannot be created\n";
        return 2;
    }

    bool ok = SaveMainWindow(folder);

    // The settings stay in memory, so the user's own file is neither read nor written.
    static TRecord record;
    TDataHold& store = record.Store();
    const TDemoSource demo;
    constexpr int32_t Samples = 400000; // some frames of every demo signal at 100 MHz
    for (int32_t t = 0; t < Samples; ++t)
        store.Items()[t] = demo.Word(t);
    store.Load(Samples, false);
    TChannelModel model;
    for (int i = 0; i < TChannelModel::ChannelCount; ++i)
        model.SetEnabled(i, true);
    TStreamMessages messages(std::cerr, "grab_pictures: ");
    TViewModel view(record);
    TNoStatus status;
    TfrmDecDisplay results(messages);
    results.SetView(&view);
    results.SetRecord(&record);
    results.SetStatus(&status);
    const TDecEnvironment env{&record, &model, &messages, &view, &status, &results, {}};

    std::vector<std::unique_ptr<TfrmDecBase>> dialogs;
    for (const TDecoderInfo& d : Decoders()) {
        auto& dialog = *dialogs.emplace_back(MakeDecoderDialog(d.Kind, env, nullptr));
        dialog.show();
        dialog.adjustSize();
        ok = Save(dialog, folder, d.CliName) && ok;
    }
    TfrmDecBase& i2c = *dialogs[std::size_t(TDecKind::I2C)];
    // Both lines on one channel show the conflict; the demo's bus (clock on 9, data on 10) fills the results.
    auto* sda = i2c.findChild<QComboBox*>("cbChannelSDA");
    auto* scl = i2c.findChild<QComboBox*>("cbChannelSCL");
    scl->setCurrentIndex(sda->currentIndex());
    ok = Save(i2c, folder, "i2c-conflict") && ok;
    scl->setCurrentIndex(8);
    sda->setCurrentIndex(9);
    i2c.btnOKClick();
    ok = Save(results, folder, "results") && ok;
    return ok ? 0 : 2;
}
