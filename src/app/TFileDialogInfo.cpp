// TFileDialogInfo: the main window's file dialogs, their texts taken from the format table, and the file name
// helpers.
#include "TFileDialogInfo.h"

#include "files/uFileFormats.h"

#include <array>
#include <iterator>

namespace {
// Each dialog: its object name, whether it saves, and the format whose dialog texts it shows.
struct TDialogRow {
    // Name is not a key: "ExportDialog" stands in five rows and "ImportDialog" in three. A dialog
    // is found by its row's position alone.
    const char* Name;
    bool Save;
    TFileFormatId Format;
};

// The rows stand in the order of TFileDialogKind, because Of uses the enum value as the index:
// ExportIni is 6, so it takes Rows[6], the save dialog of BinDescription. A new kind needs its row
// at the same position as its enumerator.
constexpr TDialogRow Rows[] = {
    {"OpenDialog1", false, TFileFormatId::Data},
    {"SaveDialog1", true, TFileFormatId::Data},
    {"OpenDialog2", false, TFileFormatId::Layout},
    {"SaveLayoutDialog", true, TFileFormatId::Layout},
    {"ImportDialog", false, TFileFormatId::Bin},
    {"ExportDialog", true, TFileFormatId::Bin},
    {"ExportDialog", true, TFileFormatId::BinDescription},
    {"ExportDialog", true, TFileFormatId::Vcd},
    {"ExportDialog", true, TFileFormatId::Sigrok},
    {"ExportDialog", true, TFileFormatId::Image},
    {"ImportDialog", false, TFileFormatId::Vcd},
    {"ImportDialog", false, TFileFormatId::Sigrok},
    {"OpenSessionDialog", false, TFileFormatId::Session},
    {"SaveSessionDialog", true, TFileFormatId::Session},
};
// This compares the count only, with SaveSession as the last enumerator. Two swapped rows still
// compile and give each other's dialog.
static_assert(std::size(Rows) == static_cast<std::size_t>(TFileDialogKind::SaveSession) + 1);

const std::array<TFileDialogInfo, std::size(Rows)>& Infos() {
    // The table is built on the first call and then kept, so the references given out by Of stay
    // valid. Its texts are plain pointers, not copies, and the strings behind them must last as
    // long.
    static const auto infos = [] {
        std::array<TFileDialogInfo, std::size(Rows)> r{};
        for (std::size_t i = 0; i < r.size(); ++i) {
            const TDialogRow& row = Rows[i];
            const TFileFormat& format = FileFormat(row.Format);
            // A format has separate texts for opening and saving; the row's Save flag picks the
            // set, including its MustExist and ConfirmOverwrite checks.
            const TFileDialogText& text = row.Save ? format.Save : format.Open;
            r[i] = {row.Name,
                    row.Save,
                    text.Title,
                    text.Filter,
                    format.DefaultExtension(),
                    text.MustExist,
                    text.ConfirmOverwrite};
        }
        return r;
    }();
    return infos;
}

// Gives the index of the dot that starts the extension, or npos. For "a.b/run" the last dot is at
// 1 and the last slash at 3, so the dot belongs to the folder and the result is npos. Only '/'
// counts as a separator.
std::string::size_type ExtensionDot(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    // A leading dot names a hidden file, not an extension.
    if (dot == (slash == std::string::npos ? 0 : slash + 1)) return std::string::npos;
    return dot;
}
} // namespace

const TFileDialogInfo& TFileDialogInfo::Of(TFileDialogKind kind) {
    return Infos()[static_cast<std::size_t>(kind)];
}

std::string WithoutExtension(const std::string& path) {
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
    // Whatever follows the last dot of the file name counts as an extension, so "run.1" stays as
    // it is, and so does "run." with nothing after its dot. An empty path stays empty instead of
    // becoming a bare ".ext". ext is given without its dot.
    if (path.empty() || ExtensionDot(path) != std::string::npos) return path;
    return path + "." + ext;
}
