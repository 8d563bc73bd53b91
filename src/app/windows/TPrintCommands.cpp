// TPrintCommands: the print dialog, then one page; the page setup dialog on the same printer.
#include "TPrintCommands.h"

#include "app/TPrintGeometry.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

// Runs the print and page setup dialogs on one QPrinter that lives as long as this object, so
// choices made in the page setup are still there at the next Print. The two dialog functions are
// held by reference and must outlive this object, while printPage is moved in.
TPrintCommands::TPrintCommands(QWidget& parent, const TDialogSeam& printDialog,
                               const TDialogSeam& pageSetupDialog, std::function<void(QPrinter&)> printPage)
    : FParent(parent), FPrintDialog(printDialog), FPageSetupDialog(pageSetupDialog),
      FPrintPage(std::move(printPage)), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because unique_ptr needs the complete QPrinter to delete it; the header only
// declares the class.
TPrintCommands::~TPrintCommands() = default;

void TPrintCommands::Print() {
    const bool ok = FPrintDialog ? FPrintDialog(*FPrinter) : [this] {
        QPrintDialog dialog(FPrinter.get(), &FParent);
        dialog.setObjectName("PrintDialog1");
        return dialog.exec() == QDialog::Accepted;
    }();
    if (ok) FPrintPage(*FPrinter);
}

void TPrintCommands::PrinterSetup() {
    if (FPageSetupDialog) {
        (void)FPageSetupDialog(*FPrinter);
        return;
    }
    QPageSetupDialog dialog(FPrinter.get(), &FParent);
    dialog.setObjectName("PrinterSetupDialog1");
    dialog.exec();
}

void TPrintCommands::DrawFooter(QPainter& painter, const TPrintRect& r, const std::string& text) {
    painter.save();
    QFont font = painter.font();
    // A height of 40 gives 20 pixels; a height of 1 would give 0, which is no valid pixel size,
    // hence the lower bound.
    font.setPixelSize(std::max(r.Height / 2, 1));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(r.X, r.Y, r.Width, r.Height), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(text));
    painter.restore();
}
