// TMeasurePanel: the Wave view's Measurements panel: one row's figures between the user cursors.
#pragma once

#include <QWidget>

#include <string>

class QComboBox;
class QLabel;
class QTableWidget;
class TViewModel;

class TMeasurePanel : public QWidget {
    Q_OBJECT
public:
    TMeasurePanel(TViewModel& view, QWidget* parent = nullptr);

    // The rows of the view again (after a new display list), then the figures.
    void FillRows();
    // The figures of the chosen row between the cursors; nothing while the panel is hidden.
    void Recompute();
    // The figures as the command line's measure prints them.
    [[nodiscard]] std::string Text() const { return FText; }
    [[nodiscard]] std::string Csv() const { return FCsv; }

private:
    TViewModel& FView;
    QComboBox* FRow;
    QLabel* FHeading;
    QTableWidget* FTable;
    std::string FText, FCsv;
};
