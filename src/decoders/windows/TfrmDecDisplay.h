// TfrmDecDisplay: the results window of the decoders, a table of the lines with its filter, the jump to a
// line's sample, the save, the copy and the CSV export.
// It is a dock window: in the main window it sits below the document windows instead of over them.
#pragma once

#include "decoders/TDecRun.h"

#include <QDockWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TDecResultsModel;
class TMessages;
class TStatusSink;
class TRecord;
class TViewNavigator;

class TfrmDecDisplay final : public QDockWidget, public TDecResultsSink {
    Q_OBJECT
public:
    TfrmDecDisplay(TMessages& messages, QWidget* parent = nullptr);

    void SetView(TViewNavigator* view) { FView = view; }
    // Where the lines' samples count from.
    void SetRecord(const TRecord* record) { FRecord = record; }
    void SetStatus(TStatusSink* status) { FStatus = status; }
    // The save dialog; returns the chosen file or "" when cancelled. Tests replace it.
    void SetSaveDialog(std::function<std::string()> dialog) { FSaveDialog = std::move(dialog); }
    // The dialog of "Export CSV..."; as the save dialog.
    void SetCsvDialog(std::function<std::string()> dialog) { FCsvDialog = std::move(dialog); }

    void ClearResults() override;
    void ShowResults(const std::string& caption, const std::vector<std::string>& lines) override;
    void ShowItems(const std::string& caption, const TDecItems& items) override;
    [[nodiscard]] const std::vector<std::string>& Lines() const;

    // Selects line index and scrolls it into view, as a click on the line does; a filter that hides the
    // line is cleared.
    void SelectLine(int index);

    void lbResultsDblClick();
    void btnSaveClick();
    void btnCopyClick();
    void btnExportCsvClick();

signals:
    // The selected line changed (-1: none).
    void LineSelected(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Esc closes, as Close does

private:
    std::string ChooseFile(const char* title, const char* suffix, const QStringList& filters);
    void Shown(const std::string& caption);
    void ApplyFilter();
    void FitColumns();
    [[nodiscard]] int CurrentLine() const;

    TMessages& FMessages;
    TViewNavigator* FView = nullptr;
    const TRecord* FRecord = nullptr;
    TStatusSink* FStatus = nullptr;
    std::function<std::string()> FSaveDialog, FCsvDialog;
    TDecResultsModel* FModel; // the 8-bit texts as the decoders made them
    QTableView* lbResults;
    QComboBox* cbKind;
    QLineEdit* edFilter;
    QPushButton* btnCopy;
    QPushButton* btnExportCsv;
    QRadioButton* rbCursor1;
    QRadioButton* rbCursor2;
    QLabel* lblHint;
    QPushButton* btnSave;
    QPushButton* btnClose;
};
