// TfrmMain: creation, start-up step and destruction of the main window.
#include "TfrmMain.h"

#include "QubrixVersion.h"
#include "TDataHold.h"
#include "uINIfile.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace {
// Minimum widths in pixels. Both tables are read with the index of FPanels, so the three must keep
// the same length and order.
constexpr std::array<int, 6> PanelWidths{135, 160, 140, 140, 145, 50};
constexpr std::array<const char*, 6> PanelTexts{"HW Not Detected", "Trig.:", "L:", "R:", "dT:", ""};
} // namespace

TfrmMain::TfrmMain(const std::optional<std::string>& settingsPath, QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(QubrixCaption);
    // Must come before any use of Settings(); the destructor closes the file again.
    OpenSettingsFile(settingsPath);
    setMinimumSize(510, 410);

    FDataHold = std::make_unique<TDataHold>();
    FDataHold->Load(TDataHold::Capacity, false);

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName("MdiArea");
    setCentralWidget(FMdiArea);

    statusBar()->setObjectName("StatusBar1");
    for (std::size_t i = 0; i < FPanels.size(); ++i) {
        auto* label = new QLabel(PanelTexts[i], this);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setMinimumWidth(PanelWidths[i]);
        // Only the last panel, index 5, gets a stretch of 1 and so takes the spare width of the
        // bar.
        statusBar()->addWidget(label, i + 1 == FPanels.size() ? 1 : 0);
        FPanels[i] = label;
    }
}

TfrmMain::~TfrmMain() {
    auto& s = Settings();
    s.WriteBool("MAIN", "FIRSTPROGRAMRUN", FFirstRun);
    s.WriteInteger("MAIN", "HEIGHT", height());
    s.WriteInteger("MAIN", "WIDTH", width());
    s.WriteBool("MAIN", "FWINDOWSTATEMAX", isMaximized());
    // Released by hand because members are destroyed only after this body, which would be after
    // the settings file is closed.
    FDataHold.reset();
    CloseSettingsFile();
}

void TfrmMain::FinishStartup() {
    const auto& s = Settings();
    FFirstRun = s.ReadBool("MAIN", "FIRSTPROGRAMRUN", true);
    // Each call changes one dimension and keeps the other. The minimum size still applies: a
    // stored height of 300 gives 410.
    resize(width(), s.ReadInteger("MAIN", "HEIGHT", 600));
    resize(s.ReadInteger("MAIN", "WIDTH", 900), height());
}

void TfrmMain::SetStatusText(int panel, const QString& text) {
    // Panels outside 0 to 5 are ignored here, and StatusText answers them with an empty string.
    if (panel >= 0 && panel < static_cast<int>(FPanels.size())) FPanels[static_cast<std::size_t>(panel)]->setText(text);
}

QString TfrmMain::StatusText(int panel) const {
    if (panel < 0 || panel >= static_cast<int>(FPanels.size())) return {};
    return FPanels[static_cast<std::size_t>(panel)]->text();
}
