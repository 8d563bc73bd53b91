// qubrix: the desktop program.
#include "TfrmMain.h"
#include "app/TDemoRun.h"
#include "core/QubrixVersion.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QubrixTitle);    // the X11 window class
    QGuiApplication::setDesktopFileName(QubrixAppId); // the Wayland app id
    // The main window opens the settings file on creation and closes it as its very last act; the
    // other windows follow it in their fixed order and are destroyed before it, in reverse.
    auto main = std::make_unique<TfrmMain>();
    // "--demo": this run captures from the built-in demo device, whatever interface is stored.
    if (TDemoRun::Requested(std::vector<std::string>(argv + 1, argv + argc))) main->UseDemoDeviceForThisRun();
    main->FinishStartup();
    main->RestoreLastSession();
    const int rc = QApplication::exec();
    main.reset();
    return rc;
}
