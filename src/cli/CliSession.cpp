// qubrix-cli info and decode --session: what a session holds, and its decodings run again.
#include "uCli.h"

#include "TCliArgs.h"
#include "TStreamMessages.h"
#include "core/TChannelModel.h"
#include "core/TRecord.h"
#include "core/uUtils.h"
#include "decoders/TDecSetup.h"
#include "session/uSessionFile.h"

#include <ostream>

namespace {
// The session's record and markers into record, its layout into model; "" or the reason.
std::string LoadSession(const std::string& path, TRecord& record, TChannelModel& model, TSession& session,
                        std::ostream& err) {
    // Everything is read into a local first, so a failed read returns before record, model or
    // session has been touched.
    TSessionRead read;
    if (const TFileResult r = ReadSession(path, read); !r.Ok())
        return r.Reason.empty() ? CliLoadReason(r, path) : r.Reason;
    // Starts from the reader's warnings and lets ApplySessionRecord add its own, so that both
    // kinds are printed by the one loop below. Warnings go to err and do not make the load fail.
    std::vector<std::string> warnings = read.Warnings;
    ApplySessionRecord(read, record, warnings);
    for (const std::string& w : warnings)
        err << "qubrix-cli: " << path << ": " << w << "\n";
    // A session without a layout leaves the model as the caller built it.
    if (read.Session.Layout) ApplyLayout(model, *read.Session.Layout);
    // The move comes last because the steps above still read from read, including its Session.
    session = std::move(read.Session);
    return {};
}

// Cursor1 and Cursor2 are printed as stored, in that order, and only when the context does not
// cover the full range.
std::string RangeText(const TDecContext& c) {
    return c.FullRange ? "all data"
                       : "between " + std::to_string(c.Cursor1) + " and " + std::to_string(c.Cursor2);
}
} // namespace

// Lists the session without running its decoders: each setup is shown by its name, its row name
// and its range. LoadSession fills all three objects before the first line is written, so a failed
// load leaves out empty.
int CliInfoSession(const std::string& path, std::ostream& out, std::ostream& err) {
    TRecord record;
    TChannelModel model;
    TSession session;
    if (const std::string reason = LoadSession(path, record, model, session, err); !reason.empty())
        return CliFileFailure(err, path, reason);
    out << "file: " << path << "\n";
    out << "format: Qubrix session\n";
    out << "sample rate: " << FormatSI(4, record.SampleRate()) << "Hz\n";
    out << "trigger position: " << record.TriggerPosition() << "\n";
    for (const auto& row : model.NameColumnRows())
        out << "row: " << row << "\n";
    for (const TDecSetup& s : session.Decoders) {
        const TDecoderInfo& d = Decoder(s.Kind);
        // Resolve may change the values to suit the model, so it works on a copy and the loaded
        // setup stays as it was.
        TDecValues values = s.Values;
        if (d.Resolve) d.Resolve(values, model);
        out << "decoder: " << d.CliName << " " << d.RowName(values) << ", " << RangeText(s.Context) << "\n";
    }
    const TMarkerList& markers = record.Markers();
    for (int i = 0; i < markers.Count(); ++i) {
        std::string line = "marker: " + std::to_string(markers[i].Position) + " ";
        CliAppendUtf8(line, markers[i].Name);
        if (!markers[i].Note.empty()) {
            line += ": ";
            // Line breaks in a note become spaces, also in a copy, so that each marker stays on
            // one output line: a note of "a", newline, "b" prints as "a b".
            std::string note = markers[i].Note;
            for (char& c : note)
                if (c == '\n' || c == '\r') c = ' ';
            CliAppendUtf8(line, note);
        }
        out << line << "\n";
    }
    CliPrintRecord(out, record.Store());
    return CliOk;
}

// Runs each decoder of the session over the session's own record, in stored order, and prints the
// results one after another. Both options are checked before the file is loaded.
int CliDecodeSession(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliArgs a(
        args, {.Values = {"--session", "--format"},
               .OptionPrefix = "--",
               .MaxOperands = 0,
               .UnknownOption =
                   [](const std::string& o) { return "option " + o + " does not apply to decode --session"; },
               .MissingValue = [](const std::string& o) { return "option " + o + " needs a value"; },
               .ExtraOperand =
                   [](const std::string&) { return std::string("decode --session takes no other FILE"); }});
    if (!a.Error().empty()) return CliUsageError(err, a.Error());
    const std::string path = a.Text("--session", "");
    if (path.empty()) return CliUsageError(err, "--session needs a FILE.qbs");
    const std::string format = a.Text("--format", "text");
    if (format != "text" && format != "csv") return CliUsageError(err, "--format takes text or csv");
    TRecord record;
    TChannelModel model;
    TSession session;
    if (const std::string reason = LoadSession(path, record, model, session, err); !reason.empty())
        return CliFileFailure(err, path, reason);
    int rc = CliOk;
    bool header = true;
    // Taken by value because RowItems is changed for this run only; the session keeps its setup.
    for (TDecSetup s : session.Decoders) {
        s.Context.RowItems = false; // the text shows the lines only
        const TDecSetupRun run =
            RunDecSetup(record.Store(), s, record.SampleRate(), record.TriggerPosition(), &model);
        if (!run.Error.empty()) {
            err << "qubrix-cli: " << path << ": " << Decoder(s.Kind).Name << ": " << run.Error << "\n";
            // One decoder's failure does not end the loop: the others still print, and rc keeps
            // the failure since nothing sets it back to CliOk.
            rc = CliDecoderFailure;
            continue;
        }
        const std::string text = CliDecodedText(run.Items, format == "csv", run.Name, header);
        // Cleared only after a decoder has printed, so if the first one fails, the second still
        // gets the header flag.
        header = false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return rc;
}
