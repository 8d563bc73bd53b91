// TfrmChannel: the "Channel Setup" dialog, face of the channel and group model it holds.
#pragma once

#include "core/TChannelModel.h"
#include "dialogs/TChannelSetup.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMessages;
class TfrmGroup;

class TfrmChannel : public QDialog {
    Q_OBJECT
public:
    // The system colour dialog; returns the chosen colour, nothing on Cancel.
    using TColorPicker = std::function<std::optional<uint32_t>(uint32_t initial)>;

    // Creates the model with the GUI/SIGNAL_COLOR colour; groupDialog: the shared group-name dialog.
    explicit TfrmChannel(TMessages& messages, TfrmGroup* groupDialog = nullptr, QWidget* parent = nullptr);
    // Writes GUI/SIGNAL_COLOR.
    ~TfrmChannel() override;

    [[nodiscard]] TChannelModel& Model() { return FModel; }
    [[nodiscard]] TChannelSetup& Setup() { return FSetup; }
    void SetColorPicker(TColorPicker picker) { FPicker = std::move(picker); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowRows();
    void ShowRow(int i);
    void ShowGroups();
    void ShowMembers();
    void btnColorClick(int channel);
    void cbGroupChange(int channel, int choice);
    void btnOKClick();
    bool AskName(const std::string& caption, std::string& name);

    TChannelModel FModel;
    TChannelSetup FSetup;
    TfrmGroup* FGroupDialog;
    TColorPicker FPicker;
    bool FUpdating = false;

    std::array<QLabel*, TChannelModel::ChannelCount> FNumbers{};
    std::array<QLineEdit*, TChannelModel::ChannelCount> FDescriptions{};
    std::array<QCheckBox*, TChannelModel::ChannelCount> FEnabled{};
    std::array<QPushButton*, TChannelModel::ChannelCount> FColors{};
    std::array<QComboBox*, TChannelModel::ChannelCount> FGroups{};
    QListWidget* FGroupList = nullptr;
    QGroupBox* FGroupBox = nullptr;
    QListWidget* FMemberList = nullptr;
    QComboBox* FBase = nullptr;
};
