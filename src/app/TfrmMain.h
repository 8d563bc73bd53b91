// TfrmMain: the MDI main window that owns the sample store and opens and closes the settings file.
#pragma once

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QMdiArea;
class TDataHold;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // settingsPath: the settings file to use; without one the file beside the executable.
    explicit TfrmMain(const std::optional<std::string>& settingsPath = std::nullopt, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void FinishStartup();

    [[nodiscard]] TDataHold& DataHold() { return *FDataHold; }
    [[nodiscard]] QMdiArea* MdiArea() const { return FMdiArea; }
    [[nodiscard]] bool FirstRun() const { return FFirstRun; }
    void SetStatusText(int panel, const QString& text);
    [[nodiscard]] QString StatusText(int panel) const;

private:
    std::unique_ptr<TDataHold> FDataHold;
    QMdiArea* FMdiArea = nullptr;
    std::array<QLabel*, 6> FPanels{};
    bool FFirstRun = true;
};
