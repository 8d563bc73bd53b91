// TfrmStopConditions: the dialog of the stop conditions of a capture or a repeat, and the history's limit.
#pragma once

#include "repeat/TStopConditions.h"

#include <QDialog>

#include <cstddef>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TfrmStopConditions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStopConditions(QWidget* parent = nullptr);

    void SetSetup(const TStopSetup& setup, std::size_t historyBytes);
    [[nodiscard]] TStopSetup Setup() const;
    [[nodiscard]] std::size_t HistoryLimit() const;

    // "" or why the conditions cannot be used; OK keeps the dialog open then and says so through OnError.
    std::function<std::string(const TStopSetup&)> Validate;
    std::function<void(const std::string&)> OnError;

private:
    void btnOKClick();

    QComboBox* FResultKind;
    QLineEdit* FResult;
    QCheckBox* FFault;
    QLineEdit* FFind;
    QSpinBox* FRecords;
    QSpinBox* FSeconds;
    QSpinBox* FHistory;
};
