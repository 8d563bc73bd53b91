// TRecentFiles: the files opened or saved last, newest first, as the File menu lists them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TSettingsFile;

class TRecentFiles {
public:
    static constexpr std::size_t Capacity = 8;

    [[nodiscard]] const std::vector<std::string>& Paths() const { return FPaths; }
    // The path goes first, once; the oldest beyond the capacity drop out. False when nothing changed (a
    // path the settings file cannot hold on one line is not kept).
    bool Add(const std::string& path);
    // False when the path was not listed.
    bool Remove(const std::string& path);

    // Section RECENT, keys FILE1 (newest) to FILE8; empty, repeated or unreadable entries are skipped.
    void Read(const TSettingsFile& settings);
    void Write(TSettingsFile& settings) const;

private:
    std::vector<std::string> FPaths;
};
