// TfrmDecBase: what every decoder dialog shares: the settings group, the range, OK and Cancel, the run.
#pragma once

#include "TDecContext.h"
#include "TDecEnvironment.h"
#include "TDecRun.h"

#include <QDialog>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TChannelSel;

class TfrmDecBase : public QDialog {
    Q_OBJECT
public:
    TfrmDecBase(TDecKind kind, const TDecEnvironment& env, QWidget* parent);
    ~TfrmDecBase() override;

    void btnOKClick();
    void btnCancelClick();
    [[nodiscard]] TChannelSel* ChannelSel() const { return FChannelSel.get(); }
    // Channels (0..31) by settings key for the channel boxes whose choice the user has not stored; they
    // become list indexes of the channel lists as they stand now.
    void StartOnChannels(const std::map<std::string, int>& channelOfKey);

    // The channel lists and the stored values are in the controls before the dialog is laid out for
    // showing, so that the boxes are as wide as their entries.
    void setVisible(bool visible) override;

protected:
    // FormActivate: a new TChannelSel with the dialog's channel boxes, the controls from the stored values.
    virtual void FormActivate() = 0;
    // The name of what is wrong, or "", from the controls as they stand.
    virtual std::string Validate() = 0;
    virtual std::vector<std::string> Decode(const TDecContext& context) = 0;
    // Keeps the controls' values as the ones stored at the end.
    virtual void StoreControls() = 0;

    // Helpers for the subclasses' layouts.
    QComboBox* AddCombo(int row, const char* name, const char* label, const QStringList& items = {});
    QCheckBox* AddCheck(int row, int column, const char* name, const char* caption);
    void NewChannelSel();
    // Reads a channel box's stored list index (def when none is stored) into field, which must live as
    // long as the dialog.
    void ReadChannelChoice(const std::string& key, int& field, int def);
    [[nodiscard]] const char* Section() const;
    [[nodiscard]] TDecContext Context() const;

    struct TChannelChoice {
        std::string Key;
        int* Field;
        bool Stored; // the settings file holds the user's choice
    };
    std::vector<TChannelChoice> FChannelChoices;

    TDecKind FKind;
    TDecEnvironment FEnv;
    std::unique_ptr<TChannelSel> FChannelSel;
    bool FFullRange = true;
    QGroupBox* gbSettings;
    QGridLayout* FGrid;
    QGroupBox* gbRange;
    QRadioButton* rbAllData;
    QRadioButton* rbCursors;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
