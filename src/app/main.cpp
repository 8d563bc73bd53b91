// qubrix: the desktop program.
#include "QubrixVersion.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QubrixTitle);
    // The main window opens the settings file on creation and closes it as its very last act; the
    // other windows follow it in their fixed order and are destroyed before it, in reverse.
    auto main = std::make_unique<TfrmMain>();
    main->CreateWindows();
    main->FinishStartup();
    const int rc = QApplication::exec();
    main.reset();
    return rc;
}
