// TSettingsFile: the program's INI settings file, and the shared instance every window reads and writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TSettingsFile {
public:
    // Reads path at once; a missing, unreadable or non-text file gives an empty settings file.
    explicit TSettingsFile(std::string path);

    [[nodiscard]] const std::string& Path() const { return FPath; }

    [[nodiscard]] int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    [[nodiscard]] bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    [[nodiscard]] std::string ReadString(const std::string& section, const std::string& key,
                                         const std::string& def) const;
    [[nodiscard]] double ReadFloat(const std::string& section, const std::string& key, double def) const;
    // True when the file holds the key (whatever its value).
    [[nodiscard]] bool ValueExists(const std::string& section, const std::string& key) const {
        return Find(section, key).has_value();
    }

    // Each write replaces the file on disk at once (inside BeginUpdate/EndUpdate: at EndUpdate);
    // false when it could not be written.
    bool WriteInteger(const std::string& section, const std::string& key, int32_t value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteFloat(const std::string& section, const std::string& key, double value);

    // Writes between BeginUpdate and the matching EndUpdate replace the file once, at the outermost
    // EndUpdate (many windows write their keys in a row at exit); EndUpdate returns that write's result.
    void BeginUpdate();
    bool EndUpdate();

    // Value parsers shared with other INI-style readers.
    static std::optional<int32_t> ParseInteger(const std::string& text);
    static std::optional<double> ParseFloat(const std::string& text);
    static std::string FloatText(double value);

private:
    [[nodiscard]] std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    bool Set(const std::string& section, const std::string& key, const std::string& value);
    bool Save();

    std::string FPath;
    std::vector<std::string> FLines; // without line ends
    int FUpdateDepth = 0;
    bool FPending = false; // a write inside an update not yet on disk
};

// Holds the shared settings object in one update for its lifetime.
class TSettingsUpdate {
public:
    explicit TSettingsUpdate(TSettingsFile& settings) : FSettings(settings) { FSettings.BeginUpdate(); }
    ~TSettingsUpdate() { FSettings.EndUpdate(); }
    TSettingsUpdate(const TSettingsUpdate&) = delete;
    TSettingsUpdate& operator=(const TSettingsUpdate&) = delete;

private:
    TSettingsFile& FSettings;
};

// Settings path beside the executable when that folder can be written, else the user's config folder.
std::string DefaultSettingsPath(const std::string& exeDir, const char* xdgConfigHome, const char* home);

// Opens the shared settings object; without a path the default path of the running executable is used.
void OpenSettingsFile(const std::optional<std::string>& path = std::nullopt);
void CloseSettingsFile();
[[nodiscard]] bool SettingsFileOpen();
// The shared settings object; before OpenSettingsFile an in-memory file that is never saved.
TSettingsFile& Settings();
