// TRecentFiles: the list of recent files and its keys in the settings file.
#include "TRecentFiles.h"

#include "core/uINIfile.h"

#include <algorithm>

namespace {
constexpr const char* Section = "RECENT";

std::string Key(std::size_t index) {
    return "FILE" + std::to_string(index + 1);
}

// One INI line holds the value: no line ends or other control codes, no blanks the reader would trim.
bool Storable(const std::string& path) {
    if (path.empty() || path.front() == ' ' || path.back() == ' ') return false;
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
} // namespace

bool TRecentFiles::Add(const std::string& path) {
    if (!Storable(path)) return false;
    if (!FPaths.empty() && FPaths.front() == path) return false;
    std::erase(FPaths, path);
    FPaths.insert(FPaths.begin(), path);
    if (FPaths.size() > Capacity) FPaths.resize(Capacity);
    return true;
}

bool TRecentFiles::Remove(const std::string& path) {
    return std::erase(FPaths, path) > 0;
}

void TRecentFiles::Read(const TSettingsFile& settings) {
    FPaths.clear();
    for (std::size_t i = 0; i < Capacity; ++i) {
        const std::string path = settings.ReadString(Section, Key(i), "");
        if (Storable(path) && std::find(FPaths.begin(), FPaths.end(), path) == FPaths.end())
            FPaths.push_back(path);
    }
}

void TRecentFiles::Write(TSettingsFile& settings) const {
    const TSettingsUpdate once(settings); // one replacement of the file for the eight keys
    for (std::size_t i = 0; i < Capacity; ++i)
        settings.WriteString(Section, Key(i), i < FPaths.size() ? FPaths[i] : "");
}
