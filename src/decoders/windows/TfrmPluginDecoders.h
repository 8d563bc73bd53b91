// TfrmPluginDecoders: Decoders > sigrok decoders...: the plugin's decoders, searchable, a stack of them set
// up from their own metadata, and the run with progress and Cancel.
#pragma once

#include "core/TDecoderRows.h"
#include "decoders/uPluginSetup.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class TChannelModel;
class TDecoderPlugin;
class TMessages;
class TRecord;

class TfrmPluginDecoders final : public QDialog {
    Q_OBJECT
public:
    TfrmPluginDecoders(TDecoderPlugin& plugin, TRecord& record, const TChannelModel& channels,
                       TMessages& messages, QWidget* parent = nullptr);
    ~TfrmPluginDecoders() override;

    // The rows of a finished run; the rows of an earlier run of the stack start with keyPrefix.
    std::function<void(const std::string& keyPrefix, std::vector<TDecoderRow> rows)> Decoded;

    // Lists every decoder (loading them all) and brings back the last stack; false, after a message, when
    // the plugin cannot be used.
    bool Prepare();
    // The decoders of the stack, bottom first.
    [[nodiscard]] std::vector<std::string> StackIds() const;
    // The install line shown when the plugin is missing.
    static constexpr const char* InstallHint = "Install it with: sudo apt install qubrix-sigrok";

private:
    struct TEntryWidgets {
        const TPluginDecoder* Decoder = nullptr;
        std::vector<QComboBox*> Channels;
        std::vector<QWidget*> Options;     // a QComboBox for a choice, else a QLineEdit
        std::vector<QCheckBox*> Confirmed; // for options that name a program or a path, else nullptr
    };

    void Filter(const QString& text);
    // The stack becomes the decoder alone.
    void Choose(const std::string& id);
    void StackOn();
    void Unstack();
    void BuildSettings();
    // What the widgets hold now, kept for the next build of the settings.
    void KeepSettings();
    [[nodiscard]] TPluginEntrySetup SetupOf(const TEntryWidgets& e) const;
    void Decode();
    // Runs the stack; true when it ended with rows given to Decoded.
    bool Run(std::vector<TPluginStackEntry> stack);
    [[nodiscard]] std::vector<std::string> OurNames() const;
    void LoadStored();
    void Store() const;

    TDecoderPlugin& FPlugin;
    TRecord& FRecord;
    const TChannelModel& FChannels;
    TMessages& FMessages;

    QLineEdit* edFilter;
    QTreeWidget* lstDecoders;
    QListWidget* lstStack;
    QComboBox* cbStackOn;
    QPushButton* btnStackOn;
    QPushButton* btnUnstack;
    QWidget* FSettingsPanel;
    QVBoxLayout* FSettingsLayout;
    QLabel* lblInfo;

    std::vector<std::string> FStack;
    std::vector<TEntryWidgets> FEntries;
    std::map<std::string, TPluginEntrySetup> FSetups; // by decoder id: stored or last shown
    // Option values that came from the settings file: shown for confirmation, by "decoder.option".
    std::map<std::string, std::string> FUnconfirmed;
    bool FPrepared = false;
};
