// TfrmColors: the "Colors Setup" dialog with its nine colour rows.
#pragma once

#include "dialogs/TColorsSetup.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class TChannelModel;
class TColorsSink;

class TfrmColors : public QDialog {
    Q_OBJECT
public:
    using TColorPicker = std::function<std::optional<uint32_t>(uint32_t initial)>;

    explicit TfrmColors(TChannelModel& model, QWidget* parent = nullptr);

    // The view model's side; until it is set the dialog keeps the colours it applied last.
    void SetSink(TColorsSink* sink) { FSink = sink; }
    void SetColorPicker(TColorPicker picker) { FPicker = std::move(picker); }
    [[nodiscard]] const TColorsSetup& Setup() const { return FSetup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSwatches();
    void btnColorClick(int row);
    void btnDefaultClick();
    void btnOKClick();

    TChannelModel& FModel;
    TColorsSink* FSink = nullptr;
    TColorsSetup FSetup;
    TColorPicker FPicker;
    std::array<QFrame*, TColorsSetup::RowCount> FSwatches{};
    QCheckBox* FApply = nullptr;
};
