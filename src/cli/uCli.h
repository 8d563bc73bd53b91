// qubrix-cli: the command table and the shared conventions of its commands.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TChannelModel;
class TCliArgs;
class TDataHold;
class TDecItems;
struct TDecoderInfo;
struct TDecValues;

class TRecord;
class TTransportFactory;
struct TFileResult;
struct TLayout;

// Exit codes of every command.
enum TCliExit : int {
    CliOk = 0,
    CliUsage = 1,
    CliFileError = 2,
    CliDeviceFailure = 3,
    CliNoTrigger = 4,
    CliDecoderFailure = 5, // the sigrok decoders are not there, or a decoder failed
    CliNoMatch = 6,        // capture: no record met its stop conditions
};

// Runs the tool on its arguments (without the program name).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One subcommand: its arguments (after the command name) and the two streams.
using TCliHandler = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct TCliCommand {
    const char* Name;
    const char* Synopsis; // argument summary for --help
    const char* Summary;  // one line for --help
    TCliHandler Run;
};

// Usage error: "qubrix-cli: <message>" and a hint to --help on err; returns CliUsage.
int CliUsageError(std::ostream& err, const std::string& message);
// File error: "qubrix-cli: <file>: <reason>" on err; returns CliFileError.
int CliFileFailure(std::ostream& err, const std::string& file, const std::string& reason);
// A save that failed: "qubrix-cli: <file>: cannot be written: <the system's reason>"; returns CliFileError.
int CliSaveFailure(std::ostream& err, const std::string& file, int error);
// A failed file save: the result's own reason as CliFileFailure, else as CliSaveFailure above.
int CliSaveFailure(std::ostream& err, const std::string& file, const TFileResult& result);
// The text of a failed load's result; a file that cannot be opened gets the system's reason
// ("cannot be opened: <reason>").
std::string CliLoadReason(const TFileResult& result, const std::string& path);
// Loads a layout file into model; CliOk, or the failure said on err and its exit code.
int CliLoadLayout(TChannelModel& model, const std::string& path, std::ostream& err);
// Loads a raw record file through the program's BIN import, its size warning on warnings or nowhere. Returns
// "" or the reason in the system's words; fileWords, if given, receives the whole words the file holds.
// With runLength the words are run-length items (an SA capture's raw words).
std::string CliImportBin(const std::string& path, TRecord& record, int64_t* fileWords = nullptr,
                         std::ostream* warnings = nullptr, bool runLength = false);
// The flag of info, convert and decode for a .bin of run-length items.
constexpr const char* CliRunLengthFlag = "--run-length";
// Appends text, whose bytes are the program's 8-bit characters, as UTF-8: 0xA0..0xFF as their Latin-1
// characters and 0x7F..0x9F, which are control codes there, as ".".
void CliAppendUtf8(std::string& out, std::string_view text);
// Loads a value change dump through the program's VCD import. Returns "" or the reason ("line <n>: ..." for a
// damaged dump); rate and layout, if given, receive the dump's own sample rate (also one the device cannot
// have, such as a step over a second) and channels; warnings, if given,
// receive the import's warnings one per line; downsample keeps every nth step of the dump's time grid.
std::string CliImportVcd(const std::string& path, TRecord& record, double* rate = nullptr,
                         TLayout* layout = nullptr, std::ostream* warnings = nullptr,
                         uint32_t downsample = 1);
// --downsample N of a command that reads a dump (dump: the file it reads is one; file: "file" or "input",
// as the usage error names it); nothing, with usage set, when it does not apply or is no whole number.
std::optional<uint32_t> CliDownsample(TCliArgs& a, bool dump, const std::string& file, std::string& usage);
// Loads a sigrok session as CliImportVcd loads a dump; rate receives 0 when the session has none.
std::string CliImportSigrok(const std::string& path, TRecord& record, double* rate = nullptr,
                            TLayout* layout = nullptr, std::ostream* warnings = nullptr);
// Lower-case extension of a path without the dot ("" when there is none).
std::string CliExtension(const std::string& path);

int CliInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// info of a session (.qbs): its record, rows, decodings and markers.
int CliInfoSession(const std::string& path, std::ostream& out, std::ostream& err);
// The record lines info prints of every file: items, run-length, first and last word, changing channels.
void CliPrintRecord(std::ostream& out, TDataHold& store);
// decode --session FILE.qbs [--format text|csv]: the session's decodings run again on its record; exit 5
// when one of them cannot run.
int CliDecodeSession(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// A decoding's lines as decode prints them, after a line "decoder: NAME"; csv: NAME as a first column
// "decoder", and the header row when header is set.
std::string CliDecodedText(const TDecItems& items, bool csv, const std::string& name, bool header);
// capture exits 3 when the transport fails, no device answers or it hands over no memory, and 4 when
// the capture was stopped before its trigger.
int CliCapture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// capture on the given transports, whose demo device keeps what was set on it before (faults among them).
int CliCaptureOn(TTransportFactory& transports, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err);
int CliDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// decode's synopsis for --help, from the table of decoders.
const std::string& CliDecodeSynopsis();
// decode sigrok:ID[:KEY=VALUE]...[,ID...] FILE: the plugin's decoders; exit 5 when they fail or are not
// there.
int CliDecodePlugin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// decoders [sigrok:ID]: every decoder, or one of the plugin's in full.
int CliDecoders(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CliConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// render is the one command that draws: it runs the drawing helper qubrix-cli-render, which alone loads Qt.
int CliRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int CliLayout(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// For find: the options of a decoder (added to values and flags), the second names of the invert options, and
// a decoder's settings from the command line ("" or the usage error, "Invalid ..." for refused settings).
void CliDecoderSyntax(const TDecoderInfo& decoder, std::set<std::string>& values,
                      std::set<std::string>& flags);
std::map<std::string, std::string> CliDecoderAliases();
std::string CliDecoderValues(const TDecoderInfo& decoder, TCliArgs& args, TDecValues& values);

// A record file as find and measure take it: .alg (its rate and trigger), .vcd (its rate and rows) or .bin
// (--run-length); --rate and --trigger override. "" or the reason; layout receives a dump's rows.
std::string CliLoadRecord(const std::string& path, TRecord& record, bool runLength, TLayout* layout,
                          std::ostream& warnings);

// The options find and measure share: the output format, a rate and a trigger that override the file's,
// and the span, counted from the trigger.
struct TCliSpanOptions {
    std::string Format = "text";
    std::optional<double> Rate;
    std::optional<int64_t> Trigger;
    int64_t From = INT64_MIN / 2;
    int64_t To = INT64_MAX / 2;
};
// Reads --format, --rate, --trigger, --from and --to; "" or the usage error.
std::string CliSpanOptions(TCliArgs& args, TCliSpanOptions& options);

int CliFind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& CliFindSynopsis();
int CliMeasure(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
