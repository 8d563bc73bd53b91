// TFileDialogInfo: the table of the main window's file dialogs and the file name helpers.
#include "TFileDialogInfo.h"

#include <array>

namespace {
constexpr const char* DataFilter = "Logic Analyzer Data (*.alg)|*.alg|All files (*.*)|*.*";
constexpr const char* LayoutFilter = "Logic Analyzer Layout (*.aly)|*.aly|All files (*.*)|*.*";

const std::array<TFileDialogInfo, 11> Infos{{
    {"OpenDialog1", false, "Open data", DataFilter, "alg", true, false},
    {"SaveDialog1", true, "Save data", DataFilter, "alg", false, true},
    {"OpenDialog2", false, "Open layout", LayoutFilter, "aly", true, false},
    {"SaveLayoutDialog", true, "Save layout", LayoutFilter, "aly", false, true},
    {"ImportDialog", false, "", "Logic analyzer data (*.bin)|*.bin|All files (*.*)|*.*", "bin", false, false},
    {"ExportDialog", true, "", "Logic Analyzer Data File (*.bin)|*.bin|All files (*.*)|*.*", "bin", false,
     false},
    {"ExportDialog", true, "", "Logic Analyzer INI File (*.ini)|*.ini|All files (*.*)|*.*", "ini", false,
     false},
    {"ExportDialog", true, "", "VCD File (*.vcd)|*.vcd|All files (*.*)|*.*", "vcd", false, false},
    {"ExportDialog", true, "", "sigrok session (*.sr)|*.sr|All files (*.*)|*.*", "sr", false, false},
    {"ExportDialog", true, "", "PNG image (*.png)|*.png|SVG image (*.svg)|*.svg|All files (*.*)|*.*", "png",
     false, false},
    {"ImportDialog", false, "", "VCD File (*.vcd)|*.vcd|All files (*.*)|*.*", "vcd", false, false},
}};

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
    return Infos[static_cast<std::size_t>(kind)];
}

std::string WithoutExtension(const std::string& path) {
    const auto dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
    if (path.empty() || ExtensionDot(path) != std::string::npos) return path;
    return path + "." + ext;
}
