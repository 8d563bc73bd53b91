// TfrmDecBase: what every decoder dialog shares: the settings group with the decoder's channel lines, the
// range, OK and Cancel, the run; all of it from the decoder's table entry.
#pragma once

#include "decoders/TDecContext.h"
#include "decoders/TDecEnvironment.h"
#include "decoders/TDecRun.h"
#include "decoders/TDecoderInfo.h"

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
    [[nodiscard]] const TDecoderInfo& Info() const { return Decoder(FKind); }
    // The channel box of the table's line, and its "inverted" box (nullptr for a line without one).
    [[nodiscard]] QComboBox* ChannelBox(std::size_t line) const { return FChannelBoxes.at(line); }
    [[nodiscard]] QCheckBox* InvertBox(std::size_t line) const { return FInvertBoxes.at(line); }
    // Channels (0..31) by settings key for the channel boxes whose choice the user has not stored; they
    // become list indexes of the channel lists as they stand now.
    void StartOnChannels(const std::map<std::string, int>& channelOfKey);

    // The channel lists and the stored values are in the controls before the dialog is laid out for
    // showing, so that the boxes are as wide as their entries.
    void setVisible(bool visible) override;

protected:
    // The options' controls from their stored values, at every opening.
    virtual void ActivateOptions() {}
    // The options as the controls stand.
    virtual void ReadOptions(TDecValues& values) { (void)values; }
    // Keeps the options' controls' values as the ones stored at the end.
    virtual void StoreOptions() {}
    // Writes the lines' stored choices; every dialog's destructor does so before its options, which keeps
    // the settings file in its order.
    void WriteChannels();
    // The first grid row below the channel lines.
    [[nodiscard]] int OptionRow() const { return int(FChannelBoxes.size()); }

    // Helpers for the subclasses' layouts.
    QComboBox* AddCombo(int row, const char* name, const char* label, const QStringList& items = {});
    QCheckBox* AddCheck(int row, int column, const char* name, const char* caption);
    [[nodiscard]] const char* Section() const;
    [[nodiscard]] TDecContext Context() const;

private:
    // A new TChannelSel with the channel boxes, the controls from the stored values.
    void FormActivate();
    // The name of what is wrong, or "", from the controls as they stand.
    std::string Validate();
    // Keeps the controls' values as the ones stored at the end.
    void StoreControls();

    struct TChannelChoice {
        std::string Key;
        int* Field;
        bool Stored; // the settings file holds the user's choice
    };
    std::vector<TChannelChoice> FChannelChoices;

    std::vector<int> FChannel; // stored list index per line
    std::vector<bool> FInvert; // stored per line
    std::vector<QComboBox*> FChannelBoxes;
    std::vector<QCheckBox*> FInvertBoxes;
    TDecValues FValues; // as the last check read them
    bool FFullRange = true;

protected:
    TDecKind FKind;
    TDecEnvironment FEnv;
    std::unique_ptr<TChannelSel> FChannelSel;
    QGroupBox* gbSettings;
    QGridLayout* FGrid;
    QGroupBox* gbRange;
    QRadioButton* rbAllData;
    QRadioButton* rbCursors;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
