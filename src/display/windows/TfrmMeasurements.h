// TfrmMeasurements: the Measurements dock: the figures of the chosen rows between the user cursors,
// copied as text or CSV.
#pragma once

#include <QDockWidget>

#include <string>

class QLabel;
class QListWidget;
class QTableWidget;
class TViewModel;

class TfrmMeasurements final : public QDockWidget {
    Q_OBJECT
public:
    explicit TfrmMeasurements(TViewModel& view, QWidget* parent = nullptr);

    // The view's rows again when they changed (the choices kept by name), then the figures; the view
    // calls it after every change of its values (a cursor drag among them).
    void Sync();
    // The figures between the cursors; nothing while the dock is hidden.
    void Recompute();
    // The figures as shown, as text (measure's layout per row) and as CSV.
    [[nodiscard]] const std::string& Text() const { return FText; }
    [[nodiscard]] const std::string& Csv() const { return FCsv; }

private:
    void FillRows();

    TViewModel& FView;
    QListWidget* lwMeasureRows;
    QLabel* lbMeasureRange;
    QTableWidget* tblMeasurements;
    std::string FText, FCsv;
    bool FFilling = false;
};
