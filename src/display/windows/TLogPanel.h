// TLogPanel: the waveform area widget; holds the view model, the drawing control, the five markers
// and the information label, and passes keys and the wheel to the view model's input handling.
#pragma once

#include "display/TViewModel.h"
#include "display/TViewWidgets.h"

#include <QWidget>

#include <array>

class QLabel;
class TCursor;
class TRecord;
class TLogDisplay;

class TLogPanel : public QWidget, public TViewWidgets {
    Q_OBJECT
public:
    // Reads the cursor and renderer colours from the shared settings; writes them when destroyed.
    TLogPanel(TRecord& record, QWidget* parent);
    ~TLogPanel() override;

    [[nodiscard]] TViewModel& Model() { return FModel; }
    [[nodiscard]] TLogDisplay* Display() const { return FDisplay; }
    [[nodiscard]] TCursor* CursorMarker(int i) const { return FCursors.at(static_cast<std::size_t>(i)); }

    // The general setup's "Mousewheel:" choice: true scrolls, false zooms.
    void SetWheelScrolls(bool scrolls) { FWheelScrolls = scrolls; }

    // While no device is there: a hint over the empty picture where to choose one.
    void ShowNoDeviceHint(bool shown);

    // After a resize of the parent: the view model's AdjustSize and the children's geometry.
    void AdjustSize();

    // TViewWidgets
    void RenderDisplay() override;
    void CursorChanged(int index) override;
    void SetInfoText(const std::string& text) override;
    void RefreshValues() override { emit ValuesChanged(); }
    void RowSelectionChanged() override { emit SelectionChanged(); }
    void TakeFocus() override;
    void ShowDisplayPopup() override;

signals:
    void ValuesChanged();
    void SelectionChanged();
    void DisplayPopupRequested(const QPoint& globalPos);
    // Right press on decoder row: its own menu instead of the waveform menu.
    void DecoderRowPopupRequested(int row, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void PlaceNoDeviceHint();

    TViewModel FModel;
    TLogDisplay* FDisplay = nullptr;
    std::array<TCursor*, TViewModel::CursorCount> FCursors{};
    QLabel* FInfoLabel = nullptr;
    QLabel* FNoDevice = nullptr;
    bool FWheelScrolls = false;
};
