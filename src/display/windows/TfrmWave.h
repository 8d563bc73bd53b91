// TfrmWave: the Wave window - name and value columns, the waveform area, its scroll bar, the
// "W&ave" menu and the three popup menus.
#pragma once

#include "TWavePicture.h"
#include "core/TChannelModel.h"
#include "display/TCursorSet.h"

#include "core/TDecoderRows.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QTableWidget;
class TCursorLineListener;
class TRecord;
class TLogPanel;
class TFindBar;
class TStatusSink;
class TViewModel;
class TWOwnrScrllBar;
class TfrmSetZoomPos;

class TfrmWave : public QWidget, public TNameColumnListener {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 510;
    static constexpr int MinimumHeight = 200;

    explicit TfrmWave(TRecord& record, QWidget* parent = nullptr);
    ~TfrmWave() override;

    [[nodiscard]] TLogPanel* LogPanel() const { return FLogPanel; }
    [[nodiscard]] TFindBar* FindBar() const { return FFindBar; }
    [[nodiscard]] TViewModel& Model() const;
    [[nodiscard]] TWOwnrScrllBar* Scrollbar() const { return FScrollbar; }
    [[nodiscard]] QMenu* WaveMenu() const { return FWaveMenu; }
    [[nodiscard]] QMenu* DisplayPopupMenu() const { return FDisplayPopup; }
    [[nodiscard]] QMenu* SigChanPopupMenu() const { return FSigChanPopup; }
    [[nodiscard]] QMenu* SetPosPopupMenu() const { return FSetPosPopup; }
    [[nodiscard]] QMenu* DecoderRowPopupMenu() const { return FDecoderRowPopup; }
    [[nodiscard]] QTableWidget* sgSigNames() const { return FNames; }
    [[nodiscard]] QTableWidget* sgSigValues() const { return FValues; }

    // Wiring from outside: the channel model (its name column comes here), the main window's
    // status bar, the Text view's cursor marks, the main window's channel setup command and the
    // Text view's RefreshList.
    void SetChannelModel(TChannelModel* model);
    void SetStatusSink(TStatusSink* sink);
    void SetCursorLineListener(TCursorLineListener* listener);
    std::function<void()> OnChannelSetup;
    std::function<void()> OnRefreshList;
    // The shared zoom/position dialog; without one the window uses its own.
    void SetZoomPosDialog(TfrmSetZoomPos* dialog);
    [[nodiscard]] TfrmSetZoomPos* ZoomPosDialog() const { return FDialog; }

    // A dock's show/hide toggle in the Wave menu, after "Measure at Pointer".
    void AddViewToggle(QAction* toggle);

    void NameColumnChanged(const std::vector<std::string>& rows) override;

    // Decoder rows: a decoder's new row replaces its old one; all go with a new record.
    void PutDecoderRow(TDecoderRow row);
    void RemoveDecoderRow(int row);
    void ClearDecoderRows();
    // The rows changed under the window (a new record took the old one's rows away).
    void DecoderRowsChanged();
    // Marks item of decoder row (-1: none) and brings it into view when it is outside.
    void HighlightDecoderItem(int row, int item);

    // The colours dialog: renderer colours (drawn again when changed) and the grids' background.
    void SetColors(uint32_t background, uint32_t group, uint32_t grid, uint32_t scale);
    // Where the columns and the waveform picture lie in the window, for a picture of the view.
    [[nodiscard]] TWavePictureLayout PictureLayout() const;
    // The name column's texts as shown.
    [[nodiscard]] std::vector<std::string> NameTexts() const;
    // Saves the view as drawn (PNG, or SVG for a ".svg" path); false with errno set.
    bool SaveImage(const std::string& path);
    // The general setup's "Show Grid" and "Mousewheel:" values; the waveform is drawn again.
    void ApplyGeneralSetup(bool showGrid, bool wheelScrolls);

    // Event handlers and commands (also used by tests).
    void FormResize();
    void RefreshValues();
    void ScrollbarChange();
    void sgSigNamesMouseDown(int y);
    void sgSigNamesDblClick();
    // Prepares SigChanPopupMenu for the row under y; returns that row or -1.
    int sgSigValuesContextPopup(int y);
    void SetValueMode(int mode);
    void SetRadix(int radix);
    void SetScaleUnits(bool sampleNumbers);
    // Fill the dialog for "Set zoom" / "Set position" (without showing it) and show it modally.
    void PrepareZoomDialog();
    void PreparePositionDialog();
    void ShowZoomDialog();
    void ShowPositionDialog();

    // Zoom and cursor commands of the window's menus, which the main window's tool bar reaches too.
    void ZoomIn();
    void ZoomOut();
    void ViewBetweenCursors();
    void CenterOnCursor(TCursorId cursor);
    void JumpToChange(bool forward);
    // The zoom track bar at position: a zoom of 2^position * 100 %.
    void ZoomToTrackPosition(int position);

signals:
    void DecoderItemClicked(int row, int item);
    // A decoder row was removed by its menu (row is its index before the removal).
    void DecoderRowRemoved(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QAction* AddAction(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                       const std::function<void()>& handler);
    void ApplyGridColors();
    // The name and value grids' rows: the display list's, then one per decoder row.
    void SyncNameRows();

    TRecord& FRecord;
    TChannelModel* FChannels = nullptr;
    QSplitter* FSplitter2 = nullptr;
    QSplitter* FSplitter1 = nullptr;
    QWidget* FPanel4 = nullptr;
    QWidget* FPanel5 = nullptr;
    QWidget* FPnDispVal = nullptr;
    QWidget* FPnLog = nullptr;
    QTableWidget* FNames = nullptr;
    QTableWidget* FValues = nullptr;
    TWOwnrScrllBar* FScrollbar = nullptr;
    TLogPanel* FLogPanel = nullptr;
    TFindBar* FFindBar = nullptr;
    QAction* FDockSlot = nullptr; // the docks' toggles come before it
    QMenu* FWaveMenu = nullptr;
    QMenu* FDisplayPopup = nullptr;
    QMenu* FSigChanPopup = nullptr;
    QMenu* FSetPosPopup = nullptr;
    QMenu* FDecoderRowPopup = nullptr;
    int FDecoderPopupRow = -1;
    std::vector<std::string> FChannelNames; // the name column's rows from the channel model
    QMenu* FValueMenu = nullptr;
    QMenu* FBaseMenu = nullptr;
    QAction* FValueMenuAction = nullptr;
    QAction* FBaseMenuAction = nullptr;
    QAction* FSigChanSeparator = nullptr;
    QAction* FValueItems[4]{};
    QAction* FBaseItems[4]{};
    QAction* FScaleTime = nullptr;
    QAction* FScaleSample = nullptr;
    TfrmSetZoomPos* FDialog = nullptr;
    TfrmSetZoomPos* FOwnDialog = nullptr;
    int FPopupRow = -1;
    bool FDestroying = false;
};
