// TfrmTrigger: the "Trigger Setup" dialog with its Channels, Groups and Advanced pages.
#pragma once

#include "core/TriggerSettings.h"
#include "trigger/TTriggerSetup.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TChannelModel;
class TfrmChannelList;
struct TDisplayList;

class TfrmTrigger : public QDialog {
    Q_OBJECT
public:
    // channelList: the group channel list window; without one the dialog makes its own.
    TfrmTrigger(TChannelModel& model, TfrmChannelList* channelList = nullptr, QWidget* parent = nullptr);

    // The record the dialog edits (a data file restores six of its fields through it).
    [[nodiscard]] TriggerSettings& Trigger() { return FTrigger; }
    // Where the group rows come from; without a source the dialog builds a list from the model.
    void SetDisplayListSource(std::function<const TDisplayList*()> source) {
        FDisplayList = std::move(source);
    }
    [[nodiscard]] const TTriggerSetup& Setup() const { return FSetup; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void BuildChannelsPage(QWidget* page);
    void BuildAdvancedPage(QWidget* page);
    void BuildGroupRows();
    void ShowRows();
    void ShowGroupValues();
    void ShowLengthRule();
    void cbEnabledClick(int row, bool ticked);
    void ConditionClick(int row, int column);
    void btnJumpClick(int row);
    void btnViewClick(int group);
    void btnOKClick();

    TChannelModel& FModel;
    TfrmChannelList* FChannelList;
    std::function<const TDisplayList*()> FDisplayList;
    TriggerSettings FTrigger;
    TTriggerSetup FSetup;
    bool FUpdating = false;

    QTabWidget* FPages = nullptr;
    QWidget* FGroupsPage = nullptr;
    QVBoxLayout* FGroupRowsLayout = nullptr;
    QWidget* FGroupRowsHost = nullptr;
    std::array<QLineEdit*, TTriggerSetup::ChannelRows> FNames{};
    std::array<QPushButton*, TTriggerSetup::ChannelRows> FJumps{};
    std::array<QCheckBox*, TTriggerSetup::RowCount> FEnabled{};
    std::array<std::array<QAbstractButton*, 4>, TTriggerSetup::RowCount> FConditions{};
    std::vector<QLineEdit*> FGroupEdits;
    QLabel* FLengthLabel = nullptr;
    QSpinBox* FLength = nullptr;
    QLabel* FLengthHint = nullptr;
    QSpinBox* FEvents = nullptr;
    QComboBox* FSize = nullptr;
    QCheckBox* FInvert = nullptr;
};
