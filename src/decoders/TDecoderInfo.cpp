// TDecoderInfo: the table of decoders: each one's names, texts, menu place, channels, options and run.
#include "TDecoderInfo.h"

#include "TDec232.h"
#include "TDecFreq.h"
#include "TDecI2C.h"
#include "TDecPWM.h"
#include "TDecParallel.h"
#include "TDecSPI.h"
#include "uDecChannels.h"

#include <algorithm>

namespace {
using K = TDecItemKind;
using F = TDecOptionForm;

// The indexes are the positions of SDA and SCL in the Channels list of the I2C entry in MakeTable.
// Reordering that list without changing this function would swap the lines.
TDecI2COptions I2C(const TDecValues& v) {
    return {.SDA = v.Channels[0],
            .SCL = v.Channels[1],
            .InvertSDA = v.Inverted[0],
            .InvertSCL = v.Inverted[1],
            .Conflict = v.Conflict};
}

// Channels and Inverted share one index per line, in the table's order MOSI, MISO, SCK, SS.
// Options follow the order mode, bit order, ignore SS. Both Validate and Run of the entry go
// through here, so they judge and decode the same settings.
TDecSPIOptions SPI(const TDecValues& v) {
    TDecSPIOptions o;
    o.MOSI = v.Channels[0];
    o.MISO = v.Channels[1];
    o.SCK = v.Channels[2];
    o.SS = v.Channels[3];
    o.InvertMOSI = v.Inverted[0];
    o.InvertMISO = v.Inverted[1];
    o.InvertSCK = v.Inverted[2];
    o.InvertSS = v.Inverted[3];
    o.Mode = v.Options[0];
    o.BitOrder = v.Options[1];
    o.IgnoreSS = v.Options[2] != 0;
    o.Conflict = v.Conflict;
    return o;
}

// Options and Texts share one index per option, so the baud rate, the first option, is read from
// Texts[0] and Options[0] goes unread. Stop and data bits are passed on as entry indexes, not as
// counts: the default 3 for the data bits picks "8" out of "5" to "9".
TDec232Options RS232(const TDecValues& v) {
    return {.Channel = v.Channels[0],
            .Invert = v.Inverted[0],
            .Baudrate = v.Texts[0],
            .Parity = v.Options[1],
            .StopBits = v.Options[2],
            .DataBits = v.Options[3],
            .BurstDiv = v.Options[4] != 0};
}

// The fields are set in the order of TDecPWMOptions, as designated initialisers require, while the
// indexes follow the table: upper threshold 0, lower 1, bit order 2, swap 3. The thresholds are
// percentages themselves, not entry indexes.
TDecPWMOptions PWM(const TDecValues& v) {
    return {.Channel = v.Channels[0],
            .Invert = v.Inverted[0],
            .BitOrder = v.Options[2],
            .ThresholdHi = v.Options[0],
            .ThresholdLo = v.Options[1],
            .SwapLog = v.Options[3] != 0};
}

// Only the channel is taken over. The entry offers no invert option, so Inverted has nothing to
// pass on.
TDecFreqOptions Freq(const TDecValues& v) {
    return {.Channel = v.Channels[0]};
}

// Each of the seven options takes one index, used in Texts for the text forms (0, 1, 2, 4) and in
// Options for the word forms (3, 5, 6). The bus has no entries in Channels, so its lines arrive as
// text and are parsed by TDecParallel.
TDecParallelOptions Parallel(const TDecValues& v) {
    return {.Channels = v.Texts[0],
            .Group = v.Texts[1],
            .Clock = v.Texts[2],
            .Edge = v.Options[3],
            .Enable = v.Texts[4],
            .Active = v.Options[5],
            .Radix = v.Options[6]};
}

// A named group gives the bus its channels and its radix; an unknown one leaves no channels.
void ResolveParallel(TDecValues& v, const TChannelModel& model) {
    // Without a group the typed channel list and radix stay as they are. With one, both are
    // overwritten in place, while the name in Texts[1] stays, so a later run can resolve the group
    // again. RunDecSetup does this before Validate, so the check sees the group's channels and not
    // the old list.
    if (v.Texts[1].empty()) return;
    v.Texts[0] = TDecParallel::GroupChannels(model, v.Texts[1], &v.Options[6]);
}

// "none" comes first, so the index of an entry equals its channel number: entry 7 is "7". The
// vector copies only pointers, which stay valid because they point to string literals.
std::vector<const char*> ChannelNumbers() {
    static const char* const numbers[] = {"none", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                          "11",   "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                          "22",   "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
    return {std::begin(numbers), std::end(numbers)};
}

// The single line of a one-line decoder; its invert option has the second name "--invert-channel".
TDecChannelInfo OneLine(const char* label, const char* invertKey) {
    // An empty invertKey means the line cannot be inverted, as for the frequency measurement; both
    // invert options are then empty as well. The test reads the first character, so pass "" and
    // not a null pointer. The values are positional and must keep the order of the fields of
    // TDecChannelInfo.
    return {"",
            label,
            "CHANNEL",
            invertKey,
            0,
            "--channel",
            *invertKey ? "--invert" : "",
            *invertKey ? "--invert-channel" : ""};
}

// Shared by SPI and PWM so that both offer the same words and default. The entry's index is the
// stored value: 0 is LSB first and 1 is MSB first, which is what TDecSPI compares BitOrder with.
// SettingsKey can be the same in both because each decoder has its own Section.
TDecOptionInfo BitOrder() {
    return {.Form = F::Flags,
            .Name = "BitOrder",
            .Label = "Bit order",
            .SettingsKey = "BIT_ORDER",
            .Option = "",
            .Value = "",
            .Entries = {"LSB first", "MSB first"},
            .Words = {"--lsb-first", "--msb-first"},
            .Default = 1};
}

// Builds one entry per decoder. Two orders matter here. The entries must follow TDecKind, since
// Decoder uses the kind as an index. Within an entry, the positions in Channels and Options are
// the indexes used by the converter functions above, by RowName and by fields such as UnusedWhen
// and Below. An option inserted in the middle therefore means changing all of these, while one
// added at the end leaves the existing indexes alone. Validate and Run each convert the values
// anew, so no options are kept between the two calls.
std::vector<TDecoderInfo> MakeTable() {
    std::vector<TDecoderInfo> t;
    // The defaults 0 and 1 are channel indexes, which the user sees as 1 and 2, as CliDefaults
    // says. With no options, Defaults leaves Options and Texts empty for this decoder.
    t.push_back(
        {.Kind = TDecKind::I2C,
         .Name = "I2C",
         .Section = "DEC_I2C",
         .Menu = TDecMenu::Decoders,
         .MenuName = "I2CDecoder",
         .MenuText = "&I2C Decoder",
         .Shortcut = "",
         .DialogName = "frmDecI2C",
         .DialogCaption = "I2C Decoder",
         .Progress = "Decoding I2C protocol ...",
         .ResultsCaption = "Decoded data - I2C",
         .CliName = "i2c",
         .CliDefaults = "1/2",
         .Channels = {{"SDA", "SDA channel", "CHANNEL_SDA", "INVERT_SDA", 0, "--sda", "--invert-sda", ""},
                      {"SCL", "SCL channel", "CHANNEL_SCL", "INVERT_SCL", 1, "--scl", "--invert-scl", ""}},
         .Options = {},
         .ItemKinds = {K::Start, K::Stop, K::Address, K::Data, K::Acknowledge, K::NotAcknowledge, K::Bit,
                       K::Error, K::Statistics},
         .Validate = [](const TDecValues& v) { return TDecI2C::Validate(I2C(v)); },
         .Run = [](TDataHold& s, const TDecContext& c,
                   const TDecValues& v) { return TDecI2C::DecodeItems(s, c, I2C(v)); }});
    // The last number of the SS line is its UnusedWhen: the index of IgnoreSS in Options. When
    // that flag is set, RowName leaves SS out, in keeping with TDecSPI::Validate, which then no
    // longer asks for an SS channel. Moving IgnoreSS means changing this 2 and the index in SPI.
    // The mode needs no conversion, as its entry indexes 0 to 3 are the mode numbers.
    t.push_back(
        {.Kind = TDecKind::SPI,
         .Name = "SPI",
         .Section = "DEC_SPI",
         .Menu = TDecMenu::Decoders,
         .MenuName = "SPIDecoder",
         .MenuText = "&SPI Decoder",
         .Shortcut = "",
         .DialogName = "frmDecSPI",
         .DialogCaption = "SPI Decoder",
         .Progress = "Decoding SPI protocol ...",
         .ResultsCaption = "Decoded data - SPI",
         .CliName = "spi",
         .CliDefaults = "1/2/3/4 mode 0 MSB first",
         .Channels = {{"MOSI", "MOSI channel", "CHANNEL_MOSI", "INVERT_MOSI", 0, "--mosi", "--invert-mosi",
                       ""},
                      {"MISO", "MISO channel", "CHANNEL_MISO", "INVERT_MISO", 1, "--miso", "--invert-miso",
                       ""},
                      {"SCK", "SCK channel", "CHANNEL_SCK", "INVERT_SCK", 2, "--sck", "--invert-sck", ""},
                      {"SS", "SS channel", "CHANNEL_SS", "INVERT_SS", 3, "--ss", "--invert-ss", "", 2}},
         .Options = {{.Form = F::Numbers,
                      .Name = "SPIMode",
                      .Label = "SPI mode",
                      .SettingsKey = "SPI_MODE",
                      .Option = "--mode",
                      .Value = "0..3",
                      .Entries = {"Mode 0", "Mode 1", "Mode 2", "Mode 3"},
                      .Min = 0,
                      .Max = 3},
                     BitOrder(),
                     {.Form = F::Flag,
                      .Name = "IgnoreSS",
                      .Label = "Ignore Slave Select (partial decoding)",
                      .SettingsKey = "IGNORE_SS",
                      .Option = "--ignore-ss",
                      .Value = ""}},
         .ItemKinds = {K::Data, K::FrameEnd, K::Error, K::Statistics},
         .Validate = [](const TDecValues& v) { return TDecSPI::Validate(SPI(v)); },
         .Run = [](TDataHold& s, const TDecContext& c,
                   const TDecValues& v) { return TDecSPI::DecodeItems(s, c, SPI(v)); }});
    // The baud rate is text, so its entries are suggestions beside a default given as DefaultText.
    // For the number forms Default is an index into Entries while Min and Max are the numbers
    // themselves: the data bits have Default 3, which is "8", in the range 5 to 9. Parity and stop
    // bits leave Default out and start at their first entries, giving the 8N1 of CliDefaults.
    t.push_back(
        {.Kind = TDecKind::RS232,
         .Name = "RS-232",
         .Section = "DEC_232",
         .Menu = TDecMenu::Decoders,
         .MenuName = "RS232Decoder",
         .MenuText = "&RS-232 Decoder",
         .Shortcut = "",
         .DialogName = "frmDec232",
         .DialogCaption = "RS-232 Decoder",
         .Progress = "Decoding RS-232 protocol ...",
         .ResultsCaption = "Decoded data - RS-232",
         .CliName = "rs232",
         .CliDefaults = "9600 8N1 no burst separation",
         .Channels = {OneLine("Decoded channel", "INVERTED")},
         .Options = {{.Form = F::Text,
                      .Name = "Baudrate",
                      .Label = "Baudrate",
                      .SettingsKey = "BAUDRATE",
                      .Option = "--baud",
                      .Value = "B",
                      .Entries = {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                                  "38400", "56000", "57600", "115200", "128000", "256000"},
                      .DefaultText = "9600"},
                     {.Form = F::Words,
                      .Name = "Parity",
                      .Label = "Parity",
                      .SettingsKey = "PARITY",
                      .Option = "--parity",
                      .Value = "",
                      .Entries = {"None", "Odd", "Even", "Mark", "Space"},
                      .Words = {"none", "odd", "even", "mark", "space"}},
                     {.Form = F::Numbers,
                      .Name = "Stopbit",
                      .Label = "Stop bit(s)",
                      .SettingsKey = "STOPBITS",
                      .Option = "--stop",
                      .Value = "1|2",
                      .Entries = {"1", "2"},
                      .Min = 1,
                      .Max = 2},
                     {.Form = F::Numbers,
                      .Name = "DataBits",
                      .Label = "Data bits",
                      .SettingsKey = "DATABITS",
                      .Option = "--data",
                      .Value = "5..9",
                      .Entries = {"5", "6", "7", "8", "9"},
                      .Min = 5,
                      .Max = 9,
                      .Default = 3},
                     // The dialog separates bursts unless told otherwise; the command line only when told.
                     {.Form = F::Flag,
                      .Name = "BurstDiv",
                      .Label = "Separate bursts",
                      .SettingsKey = "BURSTDIV",
                      .Option = "--bursts",
                      .Value = "",
                      .Default = 1}},
         .ItemKinds = {K::Start, K::Stop, K::Data, K::Bit, K::FrameEnd, K::Error, K::Statistics},
         .Validate = [](const TDecValues& v) { return TDec232::Validate(RS232(v)); },
         .Run = [](TDataHold& s, const TDecContext& c,
                   const TDecValues& v) { return TDec232::DecodeItems(s, c, RS232(v)); }});
    // Here Default is the percentage itself, as the range form has no entries: 60 and 40. Below =
    // 0 in the lower threshold is the index of the option it has to stay under, the upper
    // threshold, so that one must remain first or the number must change with it. The separate
    // limits alone would not do: 50 for the lower and 45 for the upper are both within range, yet
    // in the wrong order.
    t.push_back({.Kind = TDecKind::PWM,
                 .Name = "PWM",
                 .Section = "DEC_PWM",
                 .Menu = TDecMenu::Decoders,
                 .MenuName = "PWMDecoder1",
                 .MenuText = "&PWM Decoder",
                 .Shortcut = "",
                 .DialogName = "frmDecPWM",
                 .DialogCaption = "PWM Decoder",
                 .Progress = "Decoding PWM protocol ...",
                 .ResultsCaption = "Decoded data - PWM",
                 .CliName = "pwm",
                 .CliDefaults = "60/40 MSB first",
                 .Channels = {OneLine("Channel", "INVERTED")},
                 // The dialog's spin boxes keep 41 <= upper <= 100, 0 <= lower <= 59 and lower < upper.
                 .Options = {{.Form = F::Range,
                              .Name = "ThresholdHi",
                              .Label = "Upper threshold [%]",
                              .SettingsKey = "THRESHOLD_HI",
                              .Option = "--hi",
                              .Value = "",
                              .Min = 41,
                              .Max = 100,
                              .Default = 60},
                             {.Form = F::Range,
                              .Name = "ThresholdLo",
                              .Label = "Lower threshold [%]",
                              .SettingsKey = "THRESHOLD_LO",
                              .Option = "--lo",
                              .Value = "",
                              .Min = 0,
                              .Max = 59,
                              .Default = 40,
                              .Below = 0},
                             BitOrder(),
                             {.Form = F::Flag,
                              .Name = "SwapLog",
                              .Label = "Swap log. 1/log. 0",
                              .SettingsKey = "SWAPLOG",
                              .Option = "--swap",
                              .Value = ""}},
                 .ItemKinds = {K::Bit, K::Data, K::Error, K::Statistics},
                 .Validate = [](const TDecValues& v) { return TDecPWM::Validate(PWM(v)); },
                 .Run = [](TDataHold& s, const TDecContext& c,
                           const TDecValues& v) { return TDecPWM::DecodeItems(s, c, PWM(v)); }});
    // Statistics is the only item kind, so HasRow returns false for this entry. The empty invert
    // key given to OneLine leaves the channel without an invert option. It is also the one entry
    // placed in the Tools menu.
    t.push_back({.Kind = TDecKind::Freq,
                 .Name = "Frequency",
                 .Section = "DEC_FREQ",
                 .Menu = TDecMenu::Tools,
                 .MenuName = "FrequencyMeasurement1",
                 .MenuText = "&Frequency Measurement",
                 .Shortcut = "",
                 .DialogName = "frmDecFreq",
                 .DialogCaption = "Frequency Measurement",
                 .Progress = "Measuring Frequency ...",
                 .ResultsCaption = "Frequency Measurement",
                 .CliName = "freq",
                 .CliDefaults = "",
                 .Channels = {OneLine("Channel", "")},
                 .Options = {},
                 .ItemKinds = {K::Statistics},
                 .Validate = [](const TDecValues& v) { return TDecFreq::Validate(Freq(v)); },
                 .Run = [](TDataHold& s, const TDecContext& c,
                           const TDecValues& v) { return TDecFreq::DecodeItems(s, c, Freq(v)); }});
    // Channels is empty because the bus may have a varying number of lines; bus, clock and enable
    // are text options instead. That is also what makes RowName take the name from Texts[0] and
    // Texts[1], so list and group must stay the first two options. Resolve is set for this entry
    // alone and writes the group's radix to Options[6], the position of Radix. Edge and Active
    // start at their first entries, rising and low.
    t.push_back({.Kind = TDecKind::Parallel,
                 .Name = "Parallel",
                 .Section = "DEC_PARALLEL",
                 .Menu = TDecMenu::Decoders,
                 .MenuName = "ParallelDecoder",
                 .MenuText = "P&arallel Bus Decoder",
                 .Shortcut = "",
                 .DialogName = "frmDecParallel",
                 .DialogCaption = "Parallel Bus Decoder",
                 .Progress = "Decoding parallel bus ...",
                 .ResultsCaption = "Decoded data - Parallel",
                 .CliName = "parallel",
                 .CliDefaults = "channels 1-8 on every change",
                 .Channels = {},
                 .Options = {{.Form = F::Text,
                              .Name = "BusChannels",
                              .Label = "Bus channels (LSB first)",
                              .SettingsKey = "CHANNELS",
                              .Option = "--channels",
                              .Value = "LIST",
                              .Entries = {"1-8", "1-16", "1-32"},
                              .DefaultText = "1-8"},
                             {.Form = F::Text,
                              .Name = "BusGroup",
                              .Label = "Bus group (instead)",
                              .SettingsKey = "GROUP",
                              .Option = "--group",
                              .Value = "NAME",
                              .DefaultText = ""},
                             {.Form = F::Text,
                              .Name = "Clock",
                              .Label = "Clock channel",
                              .SettingsKey = "CLOCK",
                              .Option = "--clock",
                              .Value = "N|none",
                              .Entries = ChannelNumbers(),
                              .DefaultText = "none"},
                             {.Form = F::Words,
                              .Name = "Edge",
                              .Label = "Clock edge",
                              .SettingsKey = "EDGE",
                              .Option = "--edge",
                              .Value = "",
                              .Entries = {"Rising", "Falling", "Both"},
                              .Words = {"rising", "falling", "both"}},
                             {.Form = F::Text,
                              .Name = "Enable",
                              .Label = "Enable channel",
                              .SettingsKey = "ENABLE",
                              .Option = "--enable",
                              .Value = "N|none",
                              .Entries = ChannelNumbers(),
                              .DefaultText = "none"},
                             {.Form = F::Words,
                              .Name = "Active",
                              .Label = "Enable active",
                              .SettingsKey = "ACTIVE",
                              .Option = "--active",
                              .Value = "",
                              .Entries = {"Low", "High"},
                              .Words = {"low", "high"}},
                             {.Form = F::Words,
                              .Name = "Radix",
                              .Label = "Radix",
                              .SettingsKey = "RADIX",
                              .Option = "--radix",
                              .Value = "",
                              .Entries = {"Binary", "Octal", "Decimal", "Hexadecimal"},
                              .Words = {"bin", "oct", "dec", "hex"},
                              .Default = 3}},
                 .ItemKinds = {K::Data, K::Statistics},
                 .Validate = [](const TDecValues& v) { return TDecParallel::Validate(Parallel(v)); },
                 .Run = [](TDataHold& s, const TDecContext& c,
                           const TDecValues& v) { return TDecParallel::DecodeItems(s, c, Parallel(v)); },
                 .Resolve = ResolveParallel});
    // Guards the indexing in Decoder: with two entries swapped, a request for one kind would
    // silently run another. The exception leaves MakeTable on the first use of the table, so a
    // wrong order shows up at once and not only when the affected decoder is run.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].Kind != TDecKind(i)) throw "the table is out of the order of TDecKind";
    return t;
}
} // namespace

// The table is built on the first call and kept until the program ends, so the span and pointers
// or references to its entries stay valid. Initialisation of a local static is thread-safe, and if
// MakeTable throws, the next call tries again.
std::span<const TDecoderInfo> Decoders() {
    static const std::vector<TDecoderInfo> table = MakeTable();
    return table;
}

// A plain index without a range check: kind must be one of the table's kinds. The order check in
// MakeTable is what makes the entry found the right one.
const TDecoderInfo& Decoder(TDecKind kind) {
    return Decoders()[std::size_t(kind)];
}

// The separator goes before each name but the first, so ", " gives "i2c, spi, rs232, pwm, freq,
// parallel" with nothing trailing.
std::string DecoderCliNames(const std::string& separator) {
    std::string names;
    for (const TDecoderInfo& d : Decoders())
        names += (names.empty() ? "" : separator) + std::string(d.CliName);
    return names;
}

// The comparison is exact, so "SPI" does not find "spi". The result points into the static table:
// the caller must not delete it and has to expect nullptr for an unknown name.
const TDecoderInfo* DecoderOfCliName(const std::string& name) {
    for (const auto& d : Decoders())
        if (name == d.CliName) return &d;
    return nullptr;
}

// Makes the shape that the converter functions index into: one Channels and one Inverted value per
// line, and one Options and one Texts value per option whatever its form. The parallel bus thus
// gets no channels, seven options and seven texts, some of them unused. RunDecSetup compares the
// sizes of stored values with these and rejects any difference before it calls Validate.
TDecValues TDecoderInfo::Defaults() const {
    TDecValues v;
    for (const auto& c : Channels) {
        v.Channels.push_back(c.Default);
        v.Inverted.push_back(false);
    }
    for (const auto& o : Options) {
        v.Options.push_back(o.Default);
        v.Texts.emplace_back(o.DefaultText);
    }
    return v;
}

// True as soon as one kind is something other than statistics, which describe the record as a
// whole and give nothing to draw along it. An empty ItemKinds gives false.
bool TDecoderInfo::HasRow() const {
    return std::any_of(ItemKinds.begin(), ItemKinds.end(), [](TDecItemKind k) { return k != K::Statistics; });
}

// The values must have the sizes that Defaults gives, because they are indexed without a check;
// RunDecSetup makes sure of that before it calls this. The name depends on the settings, so two
// runs of one decoder on different channels can be told apart.
std::string TDecoderInfo::RowName(const TDecValues& values) const {
    std::vector<int> used;
    for (std::size_t i = 0; i < Channels.size(); ++i) {
        const int unusedWhen = Channels[i].UnusedWhen;
        // A negative UnusedWhen means the line always counts; otherwise it is the index of the
        // option that switches the line off when it is not 0. SPI with IgnoreSS set therefore
        // names three channels instead of four.
        if (unusedWhen < 0 || !values.Options[std::size_t(unusedWhen)]) used.push_back(values.Channels[i]);
    }
    // A decoder without lines of its own (the parallel bus) names its group, or its channels' list.
    if (Channels.empty() && values.Texts.size() > 1)
        return std::string(Name) + " " + (values.Texts[1].empty() ? values.Texts[0] : values.Texts[1]);
    // Reached by the decoders with lines of their own, giving for example "I2C 10/9". The channels
    // stand in table order, SDA before SCL, and not in order of their numbers.
    return std::string(Name) + " " + DecChannelNames(used);
}
