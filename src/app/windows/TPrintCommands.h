// TPrintCommands: the Print and Printer Setup commands, with the printer they share.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
struct TPrintRect;
class QWidget;

class TPrintCommands {
public:
    using TDialogSeam = std::function<bool(QPrinter&)>;

    // printDialog, pageSetupDialog: the tests' dialogs, empty for the platform's; printPage draws the page.
    TPrintCommands(QWidget& parent, const TDialogSeam& printDialog, const TDialogSeam& pageSetupDialog,
                   std::function<void(QPrinter&)> printPage);
    ~TPrintCommands();

    void Print();
    void PrinterSetup();

    // One line of text in black, left in the rectangle and as high as half of it.
    static void DrawFooter(QPainter& painter, const TPrintRect& r, const std::string& text);

private:
    QWidget& FParent;
    const TDialogSeam& FPrintDialog;
    const TDialogSeam& FPageSetupDialog;
    std::function<void(QPrinter&)> FPrintPage;
    std::unique_ptr<QPrinter> FPrinter;
};
