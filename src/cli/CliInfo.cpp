// qubrix-cli info: what a record file holds.
#include "uCli.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/TChannelModel.h"
#include "core/TDataHold.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "files/uDataFile.h"
#include "files/uFileFormats.h"
#include "files/uLayoutFile.h"
#include "session/uSessionFile.h"
#include "uCliValues.h"

#include <cstdio>
#include <ostream>

namespace {
// Pads to eight digits: 5 gives "0x00000005". That is ten characters and the terminator, which fit
// the buffer of 16.
std::string Hex32(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

} // namespace

// The common tail of the reports for data, vcd, sigrok and raw files. It only reads the store,
// which must be loaded before the call.
void CliPrintRecord(std::ostream& out, TDataHold& store) {
    const int32_t n = store.ItemCount();
    out << "items: " << n << "\n";
    out << "run-length: " << (store.RunLengthMode() ? "yes" : "no") << "\n";
    out << "last position: " << store.LastPosition() << "\n";
    // An empty store has no first or last item to index, so dashes keep both entries present in
    // the output.
    if (n > 0) {
        out << "first word: " << Hex32(store.Items()[0]) << "\n";
        out << "last word: " << Hex32(store.Items()[n - 1]) << "\n";
    } else {
        out << "first word: -\nlast word: -\n";
    }
    // A channel changes when some item differs from the first in its bit.
    uint32_t changed = 0;
    // In run-length mode only the low 16 bits hold channel values. Without the mask, differences
    // in the upper half would be reported as changes on channels 17 to 32.
    const uint32_t valueMask = store.RunLengthMode() ? 0xFFFFu : 0xFFFFFFFFu;
    // Each item is compared with the first, and the differing bits pile up: first 0x5 and a later
    // 0x4 differ in bit 0, which prints as channel 1. With no items or one the loop does not run,
    // and the answer is "none".
    for (int32_t i = 1; i < n; ++i)
        changed |= (store.Items()[i] ^ store.Items()[0]) & valueMask;
    out << "changing channels:";
    if (!changed) out << " none";
    for (int c = 0; c < 32; ++c)
        if (changed & (1u << c)) out << " " << c + 1;
    out << "\n";
}

namespace {
// A native data file: its header as stored, then the record as the program loads it.
int InfoData(const std::string& path, TRecord& record, std::ostream& out, std::ostream& err) {
    // The file is read twice: once for the header alone, which keeps the stored values, then by
    // the format's reader, which fills the record. Both must succeed before anything is printed to
    // out.
    TDataFileHeader h;
    if (const TFileResult r = ReadDataFileHeader(path, h, DefaultSampleRates()); !r.Ok())
        return CliFileFailure(err, path, CliLoadReason(r, path));
    TStreamMessages messages(err);
    // The request refers to the caller's record, so what the reader loads is visible through the
    // store taken from it.
    TFileRequest context{.Record = record, .Messages = &messages};
    TDataHold& store = record.Store();
    if (const TFileResult r = FileFormat(TFileFormatId::Data).Reader(path, context); !r.Ok())
        return CliFileFailure(err, path, CliLoadReason(r, path));
    const auto& t = h.Trigger;
    out << "file: " << path << "\n";
    out << "format: " << (h.Legacy ? "Qubrix data file, previous version" : "Qubrix data file") << "\n";
    out << "stored items: " << h.Count << "\n";
    // A legacy header also has its timebase index shown, as its rate is worked out from that at
    // the default clock.
    if (h.Legacy)
        out << "sample rate: " << FormatSI(4, h.SampleRate) << "Hz (timebase " << int(h.TimebaseIndex)
            << " at the default 100 MHz clock)\n";
    else
        out << "sample rate: " << FormatSI(4, h.SampleRate) << "Hz\n";
    out << "trigger position: " << h.TriggerPosition << "\n";
    out << "trigger length: " << int(t.TriggerLength) << "\n";
    out << "trigger events: " << int(t.TriggerEvents) << "\n";
    out << "size code: " << int(t.SizeCode) << "\n";
    out << "enable mask: " << Hex32(t.EnableMask) << "\n";
    out << "value mask: " << Hex32(t.ValueMask) << "\n";
    out << "edge mask: " << Hex32(t.EdgeMask) << "\n";
    out << "external trigger: " << (t.ExternalEnabled ? "on" : "off") << ", "
        << (t.ExternalHigh ? "high" : "low") << "\n";
    out << "invert internal trigger: " << (t.InvertInternal ? "yes" : "no") << "\n";
    // The header's count may exceed what the store took in; the note explains why "stored items"
    // and "items" then differ.
    if (h.Count > store.ItemCount())
        out << "note: the file holds " << h.Count << " words; only " << store.ItemCount() << " are loaded\n";
    CliPrintRecord(out, store);
    return CliOk;
}
} // namespace

// Picks a report by extension. Sessions are split off first, then the options are checked against
// the format, and only then is a file loaded. Each branch prints its own head and, for records,
// ends in CliPrintRecord.
int CliInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(args, {.Values = {"--downsample"},
                      .Flags = {CliRunLengthFlag},
                      .OptionPrefix = "--",
                      .UnknownOption = [](const std::string& o) { return "unknown option " + o; }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    // The parser is given no operand limit, so both a missing FILE and a second one are caught
    // here.
    if (a.Operands().size() != 1) return CliUsageError(err, "info takes exactly one FILE");
    const std::string& path = a.Operands()[0];
    // Sessions have their own report and do not go through the record format lookup. Neither
    // option applies to them, so both are refused before the call.
    if (CliExtension(path) == SessionExtension) {
        if (a.Has(CliRunLengthFlag)) return CliUsageError(err, "--run-length applies to a .bin file only");
        if (a.Has("--downsample")) return CliUsageError(err, "--downsample applies to a .vcd file only");
        return CliInfoSession(path, out, err);
    }
    const TFileFormat* const format = RecordFormatFor(CliExtension(path), true);
    if (!format)
        return CliFileFailure(err, path,
                              "unknown file type (expected " +
                                  ExtensionChoice({TFileFormatId::Bin, TFileFormatId::Data,
                                                   TFileFormatId::Vcd, TFileFormatId::Sigrok}) +
                                  ")");
    const bool runLength = a.Has(CliRunLengthFlag);
    // Whether run-length is allowed is read from the format's option bits, not from its id.
    if (runLength && !(format->Options & OptionRunLength))
        return CliUsageError(err, "--run-length applies to a .bin file only");
    std::string usage;
    // Called for every record format, not just dumps: without the option it gives 1, and with the
    // option on another type it gives the usage error. It must therefore stay ahead of the
    // branches below.
    const auto downsample = CliDownsample(a, format->Id == TFileFormatId::Vcd, "file", usage);
    if (!downsample) return CliUsageError(err, usage);
    TRecord record;
    TDataHold& store = record.Store();
    if (format->Id == TFileFormatId::Data) return InfoData(path, record, out, err);
    if (format->Id == TFileFormatId::Vcd) {
        double rate = 0;
        TLayout layout;
        if (const auto reason = CliImportVcd(path, record, &rate, &layout, &err, *downsample);
            !reason.empty())
            return CliFileFailure(err, path, reason);
        // The layout is applied to a temporary channel model only to obtain the row names as the
        // name column shows them.
        TChannelModel model;
        ApplyLayout(model, layout);
        out << "file: " << path << "\n";
        out << "format: value change dump\n";
        out << "sample rate: " << FormatSI(4, rate) << "Hz\n";
        for (const auto& row : model.NameColumnRows())
            out << "row: " << row << "\n";
        CliPrintRecord(out, store);
        return CliOk;
    }
    if (format->Id == TFileFormatId::Sigrok) {
        double rate = 0;
        TLayout layout;
        if (const auto reason = CliImportSigrok(path, record, &rate, &layout, &err); !reason.empty())
            return CliFileFailure(err, path, reason);
        TChannelModel model;
        ApplyLayout(model, layout);
        out << "file: " << path << "\n";
        out << "format: sigrok session\n";
        // A session without a rate is still worth describing, so a rate of 0 prints as "none" and
        // is not an error here.
        out << "sample rate: " << (rate > 0 ? FormatSI(4, rate) + "Hz" : std::string("none")) << "\n";
        for (const auto& row : model.NameColumnRows())
            out << "row: " << row << "\n";
        CliPrintRecord(out, store);
        return CliOk;
    }
    // Receives the number of words in the file, which can be larger than the number loaded; the
    // note below reports the difference. Raw files carry no rate, so none is printed.
    int64_t fileWords = 0;
    if (const auto reason = CliImportBin(path, record, &fileWords, nullptr, runLength); !reason.empty())
        return CliFileFailure(err, path, reason);
    out << "file: " << path << "\n";
    out << (runLength ? "format: raw binary, run-length items\n" : "format: raw binary\n");
    if (fileWords > store.ItemCount())
        out << "note: the file holds " << fileWords << " words; only " << store.ItemCount()
            << " are loaded\n";
    CliPrintRecord(out, store);
    return CliOk;
}
