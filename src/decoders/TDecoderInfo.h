// TDecoderInfo: the table of decoders: each one's names, texts, menu place, channels, options and run.
#pragma once

#include "TDecContext.h"
#include "core/TDecItems.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TChannelModel;
class TDataHold;

// The decoders, in the order of the table.
enum class TDecKind { I2C, SPI, RS232, PWM, Freq, Parallel };

// Where the main window lists a decoder.
enum class TDecMenu : uint8_t { Decoders, Tools };

// One signal line of a decoder: a channel box (and an "inverted" box) in the dialog, options of qubrix-cli.
struct TDecChannelInfo {
    const char* Line;  // in the control names: "SDA" gives cbChannelSDA and cbInvertSDA; "" for one line
    const char* Label; // "SDA channel"
    const char* SettingsKey; // "CHANNEL_SDA"
    const char* InvertKey;   // "INVERT_SDA"; "" when the line cannot be inverted
    int Default;        // the list entry, and the channel of the command line, when none is stored or given
    const char* Option; // "--sda"
    const char* InvertOption; // "--invert-sda"; "" for none
    const char* InvertAlias;  // a second name of the invert option ("--invert-channel"), or ""
    int UnusedWhen = -1;      // the flag option that leaves the line out (SPI's "ignore SS"), or -1
};

// How an option is given on the command line; the generic dialog shows it as the form says.
enum class TDecOptionForm : uint8_t {
    Flag,    // a check box; "--swap" sets it
    Flags,   // a list; one flag per entry ("--lsb-first|--msb-first"), none given: the default
    Words,   // a list; "--parity odd" picks the entry of the word, another word no entry
    Numbers, // a list of the numbers Min..Max; "--data 7" picks entry 7 - Min, another number no entry
    Range,   // a spin box Min..Max; a number outside is wrong usage
    Text,    // a text as typed ("--baud 9600")
};

struct TDecOptionInfo {
    TDecOptionForm Form;
    const char* Name;        // control names: "cb" or "se" and Name ("cbSPIMode")
    const char* Label;       // "SPI mode"
    const char* SettingsKey; // "SPI_MODE"
    const char* Option;      // "--mode"; "" for Flags
    const char* Value;       // the value in the synopsis ("0..3"); "" when the words or the range say it
    std::vector<const char*> Entries = {}; // the list's entries (Flags, Words, Numbers), a text's suggestions
    std::vector<const char*> Words = {};   // Words: the word of each entry; Flags: the flag of each entry
    int Min = 0, Max = 0;                  // Numbers and Range
    int Default = 0;                       // entry, number or flag (1: set) when nothing is stored or given
    const char* DefaultText = "";          // Text
    int Below = -1;                        // Range: the option whose value this one stays below, or -1
};

// A decoder's settings in the table's terms.
struct TDecValues {
    std::vector<int> Channels;      // per line: 0..31, -1 when there is no valid selection
    std::vector<bool> Inverted;     // per line
    bool Conflict = false;          // two lines on the same channel
    std::vector<int> Options;       // per option: the flag (0/1), the entry (-1: none) or the number
    std::vector<std::string> Texts; // per option: the text of a Text option
};

struct TDecoderInfo {
    TDecKind Kind;
    const char* Name;    // "I2C": the decoder row's name starts with it
    const char* Section; // settings section and decoder row key: "DEC_I2C"
    TDecMenu Menu;
    const char* MenuName;       // the menu action's objectName
    const char* MenuText;       // "&I2C Decoder"
    const char* Shortcut;       // "" for none
    const char* DialogName;     // the dialog's objectName
    const char* DialogCaption;  // "I2C Decoder"
    const char* Progress;       // status text while it runs
    const char* ResultsCaption; // the results window's caption
    const char* CliName;        // qubrix-cli decode's word: "i2c"
    const char* CliDefaults;    // the defaults as decode --help sums them up; "" for none
    std::vector<TDecChannelInfo> Channels;
    std::vector<TDecOptionInfo> Options;
    std::vector<TDecItemKind> ItemKinds; // what its items stand for
    // The name of what is wrong (the last failing check), or "" when the settings are valid.
    std::string (*Validate)(const TDecValues& values);
    // The findings, one item per result line; values must be valid.
    TDecItems (*Run)(TDataHold& store, const TDecContext& context, const TDecValues& values);
    // Fills in what the channel model decides (a bus group's channels and radix), before Validate; or none.
    void (*Resolve)(TDecValues& values, const TChannelModel& model) = nullptr;

    // The settings that nothing stored or given changes.
    [[nodiscard]] TDecValues Defaults() const;
    // Whether its items have a place on the time axis (a decoder row), not only statistics.
    [[nodiscard]] bool HasRow() const;
    // The decoder and the channels (as the user counts them) of the lines in use: "I2C 10/9".
    [[nodiscard]] std::string RowName(const TDecValues& values) const;
};

// Every decoder, in the order of TDecKind.
[[nodiscard]] std::span<const TDecoderInfo> Decoders();
[[nodiscard]] const TDecoderInfo& Decoder(TDecKind kind);
// The decoder of qubrix-cli's word, or nullptr.
[[nodiscard]] const TDecoderInfo* DecoderOfCliName(const std::string& name);
// The command-line names of every decoder in table order, separator between them ("i2c, spi, ...").
[[nodiscard]] std::string DecoderCliNames(const std::string& separator);
