// qubrix: the desktop program.
#include "TfrmMain.h"
#include "app/TCommandLine.h"
#include "core/QubrixVersion.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
// Help and version are printed before the toolkit starts, so that they need no display.
int Printed(const TCommandLine& line) {
    const std::string text =
        line.Action == TCommandLine::TAction::Help ? TCommandLine::HelpText() : TCommandLine::VersionText();
    std::fputs(text.c_str(), stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (const auto early = TCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        early.Action == TCommandLine::TAction::Help || early.Action == TCommandLine::TAction::Version)
        return Printed(early);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QubrixTitle);    // the X11 window class
    QGuiApplication::setDesktopFileName(QubrixAppId); // the Wayland app id
    // The toolkit took its own options (-platform, -style, ...) out of argv.
    const auto line = TCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (line.Action != TCommandLine::TAction::Start) {
        std::fprintf(stderr, "qubrix: %s\nTry 'qubrix --help' for the options.\n", line.Error.c_str());
        return TCommandLine::UsageExit;
    }
    // The main window opens the settings file on creation and closes it as its very last act; the
    // other windows follow it in their fixed order and are destroyed before it, in reverse.
    auto main = std::make_unique<TfrmMain>();
    // "--demo": this run captures from the built-in demo device, whatever interface is stored.
    if (line.Demo) main->UseDemoDeviceForThisRun();
    main->FinishStartup();
    // The file after the window is up, so that a bad one is said over it and the program goes on.
    if (!line.File.empty())
        main->OpenPath(QFileInfo(QString::fromLocal8Bit(line.File.c_str()))
                           .absoluteFilePath()
                           .toLocal8Bit()
                           .toStdString());
    else
        main->RestoreLastSession();
    const int rc = QApplication::exec();
    main.reset();
    return rc;
}
