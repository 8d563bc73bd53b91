// TSettingsFile: the program's INI settings file, and the shared instance every window reads and writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class TSettingsFile {
public:
    // What was found at the path when the file was read.
    enum class TState {
        Missing,    // no file (or no path): a save creates it
        Text,       // read; lines the program does not change are kept byte for byte
        NotText,    // a NUL byte or other binary bytes: never replaced
        NotRegular, // a folder, FIFO or device: never replaced
        Unreadable, // no access or a read error: never replaced
    };

    // Reads path at once, whatever its size and line lengths; anything but a text file gives an empty
    // settings file that is never saved over what is there. createFolder: the file lives in the
    // program's own configuration folder, which the first write makes; no other file makes its folder.
    explicit TSettingsFile(std::string path, bool createFolder = false);

    [[nodiscard]] const std::string& Path() const { return FPath; }
    [[nodiscard]] TState State() const { return FState; }
    // True when a save may replace what stands at the path (missing or read as text).
    [[nodiscard]] bool CanReplace() const { return FState == TState::Missing || FState == TState::Text; }
    // Takes the content of another file (a first start from a file kept elsewhere); false, and nothing
    // taken, when that file is not text. The path and its state stay.
    bool TakeLinesOf(const std::string& path);
    // The whole file as a save would write it.
    [[nodiscard]] std::string Content() const;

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

    // The content as it is written to disk.
    [[nodiscard]] std::string Text() const;

    // Value parsers shared with other INI-style readers.
    static std::optional<int32_t> ParseInteger(const std::string& text);
    static std::optional<double> ParseFloat(const std::string& text);
    static std::string FloatText(double value);

private:
    [[nodiscard]] std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    bool Set(const std::string& section, const std::string& key, const std::string& value);
    bool Save();

    struct TLine {
        std::string Text; // without its line end
        std::string End;  // "\r\n", "\n", or "" for a last line without one
    };
    static TState ReadLines(const std::string& path, std::vector<TLine>& lines);

    std::string FPath;
    TState FState = TState::Missing;
    std::vector<TLine> FLines;
    int FUpdateDepth = 0;
    bool FPending = false; // a write inside an update not yet on disk
    bool FCreateFolder = false;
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

// True for bytes that no settings file holds: NUL and the control codes other than tab, line and page ends,
// escape and the end-of-file mark.
bool IsBinaryText(const std::string& data);

// Where the settings of a run are read from and written to.
struct TSettingsPlace {
    std::string Write;      // written at exit; empty: the settings stay in memory for the run
    std::string Read;       // read at start when Write does not exist yet (the file beside the executable)
    std::string Reason;     // why Write is empty
    bool OwnFolder = false; // Write is in the program's configuration folder, made on the first write
};
// The file beside the executable when the program owns its folder (the running user's, not root's, and
// no one else may write it, and not a system folder) and may write the file; otherwise the file in the
// user's configuration folder, first taken from the one beside the executable; with neither, memory.
TSettingsPlace SettingsPlace(const std::string& exeDir, const char* xdgConfigHome, const char* home,
                             uid_t user);
// True when the program, run by user, may keep its settings in its own folder exeDir.
bool OwnsProgramFolder(const std::string& exeDir, uid_t user);

// Opens the shared settings object; without a path the place of the running executable is used. A
// settings file that is not text is moved aside to "<file>.broken"; what the user must know about it
// waits in TakeSettingsNotice.
void OpenSettingsFile(const std::optional<std::string>& path = std::nullopt);
// The one message about the settings file of this run (moved aside, kept in memory), or empty; cleared
// by the call, so it is said once.
std::string TakeSettingsNotice();
// The same for a chosen place.
void OpenSettingsPlace(const TSettingsPlace& place);
void CloseSettingsFile();
[[nodiscard]] bool SettingsFileOpen();
// The shared settings object; before OpenSettingsFile an in-memory file that is never saved.
TSettingsFile& Settings();
