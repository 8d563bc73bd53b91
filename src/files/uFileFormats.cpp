// The table of file formats and its look-ups.
#include "uFileFormats.h"

#include "uBinFile.h"
#include "uDataFile.h"
#include "uSigrokImport.h"
#include "uSigrokSession.h"
#include "uVcdExport.h"
#include "uVcdImport.h"

#include <vector>

namespace {
// Describes each file format by one row of a constant table and finds rows by id, by extension or
// by whether they can read or write a record. The rows carry function pointers, so a caller picks
// a row and calls its reader or writer without knowing the format. Look-ups hand out pointers and
// references into the table itself, which lives for the whole run and is not to be freed. The
// order of the rows counts: lists follow it, and the first fitting row wins.
constexpr const char* DataFilter = "Logic Analyzer Data (*.alg)|*.alg|All files (*.*)|*.*";
constexpr const char* LayoutFilter = "Logic Analyzer Layout (*.aly)|*.aly|All files (*.*)|*.*";
constexpr const char* SigrokFilter = "sigrok session (*.sr)|*.sr|All files (*.*)|*.*";
constexpr const char* SessionFilter = "Qubrix session (*.qbs)|*.qbs|All files (*.*)|*.*";
constexpr const char* VcdFilter = "VCD File (*.vcd)|*.vcd|All files (*.*)|*.*";

// The layout is the channel model's (uLayoutFile), the picture the Wave view's, the session the session
// library's: no record reader or writer.
const TFileFormat Formats[] = {
    {TFileFormatId::Data,
     "Qubrix data file",
     {"alg", nullptr},
     true,
     LoadDataFile,
     SaveDataFile,
     OptionNone,
     {"Open data",
      "Logic Analyzer Data (*.alg)|*.alg|Qubrix session (*.qbs)|*.qbs|sigrok session (*.sr)|*.sr|All files "
      "(*.*)|*.*",
      true, false},
     {"Save data", DataFilter, false, true}},
    {TFileFormatId::Layout,
     "Qubrix layout file",
     {"aly", nullptr},
     false,
     nullptr,
     nullptr,
     OptionNone,
     {"Open layout", LayoutFilter, true, false},
     {"Save layout", LayoutFilter, false, true}},
    {TFileFormatId::Bin,
     "raw binary",
     {"bin", nullptr},
     true,
     ImportBin,
     ExportBin,
     OptionRunLength,
     {"", "Logic analyzer data (*.bin)|*.bin|All files (*.*)|*.*"},
     {"", "Logic Analyzer Data File (*.bin)|*.bin|All files (*.*)|*.*"}},
    {TFileFormatId::BinDescription,
     "BIN description",
     {"ini", nullptr},
     false,
     nullptr,
     SaveBinDescription,
     OptionNone,
     {},
     {"", "Logic Analyzer INI File (*.ini)|*.ini|All files (*.*)|*.*"}},
    {TFileFormatId::Vcd,
     "value change dump",
     {"vcd", nullptr},
     true,
     ImportVcd,
     ExportVcd,
     OptionGroupsAsVectors,
     {"", VcdFilter},
     {"", VcdFilter}},
    {TFileFormatId::Sigrok,
     "sigrok session",
     {"sr", nullptr},
     true,
     ImportSigrokSession,
     ExportSigrokSession,
     OptionNone,
     {"", SigrokFilter, true, false},
     {"", SigrokFilter}},
    {TFileFormatId::Image,
     "picture",
     {"png", "svg"},
     false,
     nullptr,
     nullptr,
     OptionNone,
     {},
     {"", "PNG image (*.png)|*.png|SVG image (*.svg)|*.svg|All files (*.*)|*.*"}},
    // The session holds more than a record (src/session): the table gives its dialogs only.
    {TFileFormatId::Session,
     "Qubrix session",
     {"qbs", nullptr},
     false,
     nullptr,
     nullptr,
     OptionNone,
     {"Open session", SessionFilter, true, false},
     {"Save session", SessionFilter, false, true}},
};
} // namespace

// Compares the characters as they are, so "vcd" fits while "VCD" and ".vcd" do not. The null test
// skips the empty second slot of a format with one extension, which must not reach the string
// comparison.
bool TFileFormat::HasExtension(std::string_view ext) const {
    for (const char* e : Extensions)
        if (e && ext == e) return true;
    return false;
}

std::span<const TFileFormat> FileFormats() {
    return Formats;
}

const TFileFormat& FileFormat(TFileFormatId id) {
    // Searches by Id, so the rows need not stand in the order of the enum.
    for (const TFileFormat& f : Formats)
        if (f.Id == id) return f;
    return Formats[0]; // every id has its row
}

// HoldsRecord is tested besides the function pointer because a writer alone proves nothing: the
// BIN description has one, yet "ini" gives nullptr here in both directions.
const TFileFormat* RecordFormatFor(std::string_view ext, bool reading) {
    for (const TFileFormat& f : Formats)
        if (f.HoldsRecord && (reading ? f.Reader != nullptr : f.Writer != nullptr) && f.HasExtension(ext))
            return &f;
    return nullptr;
}

// Applies the same test as RecordFormatFor without the extension; the two must agree, or a listed
// format could not be found by its extension. With the present rows both directions give Data,
// Bin, Vcd and Sigrok.
std::vector<const TFileFormat*> RecordFormats(bool reading) {
    std::vector<const TFileFormat*> r;
    for (const TFileFormat& f : Formats)
        if (f.HoldsRecord && (reading ? f.Reader != nullptr : f.Writer != nullptr)) r.push_back(&f);
    return r;
}

std::string ExtensionChoice(std::span<const TFileFormat* const> formats) {
    std::string s;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Only the last entry is joined by " or ". Two formats give ".bin or .vcd", a single one
        // gets no separator, and an empty list yields an empty string.
        if (i > 0) s += i + 1 == formats.size() ? " or " : ", ";
        s += std::string(".") + formats[i]->DefaultExtension();
    }
    return s;
}

std::string ExtensionChoice(std::initializer_list<TFileFormatId> ids) {
    // Keeps the order of the ids given, not that of the table. The vector converts to the span
    // parameter, so the call below reaches the other overload.
    std::vector<const TFileFormat*> formats;
    for (const TFileFormatId id : ids)
        formats.push_back(&FileFormat(id));
    return ExtensionChoice(formats);
}
