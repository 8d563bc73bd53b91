// TSettingsFile: INI parsing, typed values and atomic replacement of the file.
#include "uINIfile.h"

#include "TAtomicFile.h"
#include "uRegularFile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Keeps a settings file in memory as its lines, each with its own line end, so that saving writes
// back comments and unknown lines as they were. Reads search those lines through Find and parse
// the text they get. Writes go through Set, which changes or inserts one line and calls Save; Save
// replaces the whole file, or waits while an update is open. The later part decides which path to
// read and write, and opens the shared object that Settings returns. Until one of the open
// functions has run, Settings returns an object that lives in memory only.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Folds ASCII letters only, so the result does not depend on the locale; other bytes must match
// exactly.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Section name of a header line, or nothing.
std::optional<std::string> SectionOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    // "[ View ]" gives "View"; "[]" gives an empty name, which is still a header and ends the
    // section before it.
    return Trim(t.substr(1, t.size() - 2));
}

// Key name of a key line, or nothing (comments and other lines are not keys).
std::optional<std::string> KeyOf(const std::string& line) {
    // The first "=" divides the line, so a value may contain further ones.
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string k = Trim(line.substr(0, eq));
    if (k.empty() || k[0] == ';' || k[0] == '#' || k[0] == '[') return std::nullopt;
    return k;
}

// Creates the missing parents first and stops at the first folder that exists. The result of mkdir
// is not checked; a folder that could not be made shows up when the file is written.
void MakeFolders(const std::string& dir) {
    if (dir.empty()) return;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return;
    const auto slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(dir.substr(0, slash));
    mkdir(dir.c_str(), 0700);
}

// ParseFloat and FloatText both use this character, so a number written under one locale reads
// back under the same one.
char LocaleDecimalPoint() {
    const char* p = std::localeconv()->decimal_point;
    return (p && *p) ? *p : '.';
}

std::unique_ptr<TSettingsFile> SharedSettings;
std::string SettingsNotice;

} // namespace

// Tab, line ends, vertical tab, form feed, 0x1A and escape count as text, as do all bytes from
// 0x20 up, so UTF-8 passes. A single zero byte makes the data binary.
bool IsBinaryText(const std::string& data) {
    for (const char c : data) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\v' && u != '\f' && u != '\r' && u != 0x1A &&
            u != 0x1B)
            return true;
    }
    return false;
}

// The caller's lines are cleared only once the data is known to be text; with any other result
// they keep their content.
TSettingsFile::TState TSettingsFile::ReadLines(const std::string& path, std::vector<TLine>& lines) {
    std::string data;
    switch (ReadRegularFile(path, data)) {
    case TReadResult::Ok:
        break;
    case TReadResult::Missing:
        return TState::Missing;
    case TReadResult::NotRegular:
        return TState::NotRegular;
    case TReadResult::Failed:
        return TState::Unreadable;
    }
    if (IsBinaryText(data)) return TState::NotText;
    lines.clear();
    std::size_t start = 0;
    while (start < data.size()) {
        auto end = data.find('\n', start);
        TLine line;
        // A last line without a line end keeps an empty End, so Content gives back the same bytes.
        if (end == std::string::npos) {
            line.Text = data.substr(start);
            end = data.size();
        } else {
            const bool cr = end > start && data[end - 1] == '\r';
            line.Text = data.substr(start, end - start - (cr ? 1 : 0));
            line.End = cr ? "\r\n" : "\n";
        }
        lines.push_back(std::move(line));
        // After an unterminated last line this goes one past the size, which ends the loop.
        start = end + 1;
    }
    return TState::Text;
}

// With an empty path nothing is read, and Save later reports success without writing: the settings
// then live in memory only.
TSettingsFile::TSettingsFile(std::string path, bool createFolder)
    : FPath(std::move(path)), FCreateFolder(createFolder) {
    if (!FPath.empty()) FState = ReadLines(FPath, FLines);
}

// Only the lines are taken over; the path and state remain this object's own, so the next Save
// writes them to its own file. On failure the present lines stay.
bool TSettingsFile::TakeLinesOf(const std::string& path) {
    std::vector<TLine> lines;
    if (ReadLines(path, lines) != TState::Text) return false;
    FLines = std::move(lines);
    return true;
}

std::string TSettingsFile::Content() const {
    std::string data;
    for (const auto& l : FLines) {
        data += l.Text;
        data += l.End;
    }
    return data;
}

// Sections that occur twice are searched as one, and the first matching key wins. Keys above the
// first header are not found, as inSection starts false.
std::optional<std::string> TSettingsFile::Find(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const auto& l : FLines) {
        const std::string& line = l.Text;
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto k = KeyOf(line); k && SameName(*k, key)) return Trim(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

// The whole trimmed text must be a number: "12 ms" gives nothing, and so does a decimal value
// beyond 32 bits.
std::optional<int32_t> TSettingsFile::ParseInteger(const std::string& text) {
    const std::string t = Trim(text);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        uint32_t v = 0;
        const char* b = t.data() + 2;
        const char* e = t.data() + t.size();
        if (e - b > 8) return std::nullopt;
        auto r = std::from_chars(b, e, v, 16);
        if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
        // Hex digits are taken as a bit pattern, so 0xFFFFFFFF gives -1.
        return static_cast<int32_t>(v);
    }
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars does not accept a leading plus, so it is skipped here.
    if (b != e && *b == '+') ++b;
    int32_t v = 0;
    auto r = std::from_chars(b, e, v, 10);
    if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

// Under a locale with a decimal comma "1,5" gives 1.5, while "1.5" is refused. from_chars itself
// only knows the point, hence the replacement.
std::optional<double> TSettingsFile::ParseFloat(const std::string& text) {
    std::string t = Trim(text);
    const char dp = LocaleDecimalPoint();
    if (dp != '.') {
        if (t.find('.') != std::string::npos) return std::nullopt;
        for (auto& c : t)
            if (c == dp) c = '.';
    }
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// Without a precision to_chars writes the fewest digits that read back as the same double. Fixed
// notation can take more than 300 characters for very large or small values, hence the size of the
// buffer.
std::string TSettingsFile::FloatText(double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    const char dp = LocaleDecimalPoint();
    for (auto& c : s)
        if (c == '.') c = dp;
    return s;
}

// A missing key and a value that does not parse both give def.
int32_t TSettingsFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    const auto v = Find(section, key);
    if (!v) return def;
    return ParseInteger(*v).value_or(def);
}

// Any number but 0 is true; a word such as "yes" is not a number and gives the default.
bool TSettingsFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::string TSettingsFile::ReadString(const std::string& section, const std::string& key,
                                      const std::string& def) const {
    return Find(section, key).value_or(def);
}

double TSettingsFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    const auto v = Find(section, key);
    if (!v) return def;
    // "nan" and "inf" read as numbers, but no setting is one of them: as unparsable, they give the default.
    const auto f = ParseFloat(*v);
    return f && std::isfinite(*f) ? *f : def;
}

// Replaces the first line with this key in a section of that name. Without one, the line is added
// to the last such section, or to a new section at the end. The result is that of Save.
bool TSettingsFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    std::string clean = value;
    // A line break inside the value would split it into two lines at the next reading.
    for (auto& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string newLine = key + "=" + clean;
    bool inSection = false;
    std::ptrdiff_t lastInSection = -1; // last non-blank line of the matching section
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const std::string& line = FLines[i].Text;
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            if (inSection) lastInSection = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (!inSection) continue;
        if (!Trim(line).empty()) lastInSection = static_cast<std::ptrdiff_t>(i);
        if (auto k = KeyOf(line); k && SameName(*k, key)) {
            // The line keeps its own line end.
            FLines[i].Text = newLine;
            return Save();
        }
    }
    // Inserting after the last non-blank line keeps the blank lines before the next header in
    // place: with "[A]", "x=1", "", "[B]" the new key goes to index 2, above the blank line.
    const auto insertAt = lastInSection >= 0 ? FLines.begin() + lastInSection + 1 : FLines.end();
    // A last line without a line end gets one before anything follows it.
    if (insertAt != FLines.begin() && std::prev(insertAt)->End.empty()) std::prev(insertAt)->End = "\r\n";
    if (lastInSection >= 0) {
        FLines.insert(insertAt, TLine{newLine, "\r\n"});
    } else {
        FLines.push_back(TLine{"[" + section + "]", "\r\n"});
        FLines.push_back(TLine{newLine, "\r\n"});
    }
    return Save();
}

// Updates may nest; only the outermost EndUpdate writes, so many Set calls cost one replacement of
// the file.
void TSettingsFile::BeginUpdate() {
    ++FUpdateDepth;
}

// Returns true when there is nothing to write, also without a matching BeginUpdate. For a deferred
// write, this is where a failure is reported.
bool TSettingsFile::EndUpdate() {
    if (FUpdateDepth == 0 || --FUpdateDepth > 0 || !FPending) return true;
    return Save();
}

bool TSettingsFile::Save() {
    if (FUpdateDepth > 0) {
        // True here only means that the change is noted; the file is written by EndUpdate.
        FPending = true;
        return true;
    }
    // Cleared before the attempt, so a failed write is not repeated by itself; the next Set sends
    // the full content again.
    FPending = false;
    if (FPath.empty()) return true;
    // What could not be read as text is never replaced by what the program made of it.
    if (!CanReplace()) return false;
    if (const auto slash = FPath.rfind('/'); FCreateFolder && slash != std::string::npos)
        MakeFolders(FPath.substr(0, slash));
    const std::string data = Content();
    // Each replace is atomic; a sync per write buys nothing for settings.
    return WriteFileAtomically(FPath, data.data(), data.size(), false);
}

bool TSettingsFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    return Set(section, key, std::to_string(value));
}

bool TSettingsFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return Set(section, key, value ? "1" : "0");
}

bool TSettingsFile::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
    return Set(section, key, value);
}

bool TSettingsFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return Set(section, key, FloatText(value));
}

namespace {
// Folders of the installed system: a program there never keeps its settings beside itself.
bool IsSystemFolder(const std::string& dir) {
    static const std::array<const char*, 9> roots = {"/usr", "/bin", "/sbin", "/lib", "/lib64",
                                                     "/opt", "/etc", "/var",  "/snap"};
    for (const char* root : roots) {
        // The added slash compares whole folder names: "/opt/qubrix" matches "/opt", "/optics"
        // does not.
        const std::string r = root;
        if (dir == r || dir.compare(0, r.size() + 1, r + "/") == 0) return true;
    }
    return false;
}

// Only absolute paths count; a relative XDG_CONFIG_HOME is passed over in favour of HOME.
std::string ConfigFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome == '/') return xdgConfigHome;
    if (home && *home == '/') return std::string(home) + "/.config";
    return {};
}

// lstat does not follow links, so a link whose target is missing still counts as existing.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}
} // namespace

// The folder must belong to the user and be writable by nobody else through group or other bits:
// mode 0755 passes, 0775 does not. Root is refused in any folder.
bool OwnsProgramFolder(const std::string& exeDir, uid_t user) {
    if (exeDir.empty() || exeDir[0] != '/' || IsSystemFolder(exeDir)) return false;
    struct stat st {};
    if (stat(exeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Root owns the system's folders; a folder others may write can hold a planted link.
    return user != 0 && st.st_uid == user && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           access(exeDir.c_str(), W_OK) == 0;
}

// Prefers one file beside the program for both reading and writing. Otherwise Write lies in the
// configuration folder, and Read names the file beside the program until the one in the
// configuration folder exists.
TSettingsPlace SettingsPlace(const std::string& exeDir, const char* xdgConfigHome, const char* home,
                             uid_t user) {
    const std::string beside = exeDir.empty() ? std::string() : exeDir + "/qubrix.ini";
    if (OwnsProgramFolder(exeDir, user)) {
        struct stat st {};
        const bool there = lstat(beside.c_str(), &st) == 0;
        // A link, FIFO or device beside the program, or a file the user may not write, is left alone.
        const mode_t writable = st.st_uid == user ? S_IWUSR : S_IWOTH;
        if (!there || (S_ISREG(st.st_mode) && (st.st_mode & writable) && access(beside.c_str(), W_OK) == 0))
            return {beside, beside, {}};
    }
    TSettingsPlace place;
    // Set before the configuration folder is looked up, so that settings kept in memory can still
    // start from this file.
    if (!beside.empty() && Exists(beside)) place.Read = beside;
    const std::string folder = ConfigFolder(xdgConfigHome, home);
    if (folder.empty()) {
        place.Reason = "there is no configuration folder (HOME is not set)";
        return place;
    }
    place.Write = folder + "/qubrix/qubrix.ini";
    place.OwnFolder = true;
    if (Exists(place.Write) || place.Read.empty()) place.Read = place.Write;
    return place;
}

namespace {
std::string ExecutableDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length has to come from n.
    std::string p(buf, static_cast<std::size_t>(n));
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Renames a file that is not text out of the way without replacing anything; the new name, or empty.
std::string MoveAside(const std::string& path) {
    // Tries ".broken", then ".broken.2" to ".broken.9". Only a name already in use leads to the
    // next; any other error gives up at once.
    for (int n = 1; n <= 9; ++n) {
        const std::string aside = path + ".broken" + (n > 1 ? "." + std::to_string(n) : std::string());
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno != EEXIST) return {};
    }
    return {};
}

const char* const InMemory = "The settings are kept in memory for this run and are not saved: ";

// Never returns null: where the file cannot be used, the result has an empty path and its Save
// writes nothing. The user learns the reason from SettingsNotice.
std::unique_ptr<TSettingsFile> OpenPlace(const TSettingsPlace& place) {
    if (place.Write.empty()) {
        SettingsNotice = InMemory + place.Reason + ".";
        auto memory = std::make_unique<TSettingsFile>(std::string());
        if (!place.Read.empty() && !memory->TakeLinesOf(place.Read))
            SettingsNotice +=
                "\nThe settings file " + place.Read + " is not a readable text file and is not used.";
        return memory;
    }
    auto file = std::make_unique<TSettingsFile>(place.Write, place.OwnFolder);
    switch (file->State()) {
    // The lines taken over reach the new file with the first Save, not here.
    case TSettingsFile::TState::Missing:
        // First start in the configuration folder: from the file beside the program.
        if (place.Read != place.Write && !place.Read.empty() && !file->TakeLinesOf(place.Read))
            SettingsNotice =
                "The settings file " + place.Read + " is not a readable text file and is not used.";
        break;
    case TSettingsFile::TState::Text:
        break;
    case TSettingsFile::TState::NotText: {
        const std::string aside = MoveAside(place.Write);
        if (aside.empty()) {
            SettingsNotice = InMemory + place.Write + " is not a text file and cannot be moved aside.";
            return std::make_unique<TSettingsFile>(std::string());
        }
        SettingsNotice = "The settings file " + place.Write + " is not a text file. It was moved to " +
                         aside + "; the program starts with the default settings.";
        // Opened again because the state of the first object was read before the file was moved.
        file = std::make_unique<TSettingsFile>(place.Write, place.OwnFolder);
        break;
    }
    case TSettingsFile::TState::NotRegular:
        SettingsNotice = InMemory + place.Write + " is not a regular file.";
        return std::make_unique<TSettingsFile>(std::string());
    case TSettingsFile::TState::Unreadable:
        SettingsNotice = InMemory + place.Write + " cannot be read.";
        return std::make_unique<TSettingsFile>(std::string());
    }
    return file;
}
} // namespace

// A given path serves for both reading and writing, and the search for a place is skipped.
void OpenSettingsFile(const std::optional<std::string>& path) {
    OpenSettingsPlace(path ? TSettingsPlace{*path, *path, {}}
                           : SettingsPlace(ExecutableDir(), std::getenv("XDG_CONFIG_HOME"),
                                           std::getenv("HOME"), geteuid()));
}

// Clearing first ties the notice to this opening. The former shared object is destroyed, so
// references obtained from Settings before must not be used again.
void OpenSettingsPlace(const TSettingsPlace& place) {
    SettingsNotice.clear();
    SharedSettings = OpenPlace(place);
}

// Hands the notice out once; a second call gets an empty string.
std::string TakeSettingsNotice() {
    return std::exchange(SettingsNotice, std::string());
}

void CloseSettingsFile() {
    SharedSettings.reset();
}

bool SettingsFileOpen() {
    return SharedSettings != nullptr;
}

// The fallback object lives until the program ends, but values set in it are not carried into a
// file opened later.
TSettingsFile& Settings() {
    static TSettingsFile inMemory{std::string()};
    return SharedSettings ? *SharedSettings : inMemory;
}
