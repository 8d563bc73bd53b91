// qubrix: the desktop program.
#include "QubrixVersion.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QubrixTitle);
    // The main window opens the settings file on creation and closes it as its very last act.
    auto main = std::make_unique<TfrmMain>();
    main->FinishStartup();
    main->show();
    const int rc = QApplication::exec();
    main.reset();
    return rc;
}
