// TSettingsFile: INI parsing, typed values and atomic replacement of the file.
#include "uINIfile.h"

#include "TAtomicFile.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

// A settings file is small; anything larger or with binary bytes is not ours and is ignored.
constexpr std::size_t MaxFileSize = 4u << 20;
constexpr std::size_t MaxLineLength = 64u << 10;

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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
    return Trim(t.substr(1, t.size() - 2));
}

// Key name of a key line, or nothing (comments and other lines are not keys).
std::optional<std::string> KeyOf(const std::string& line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string k = Trim(line.substr(0, eq));
    if (k.empty() || k[0] == ';' || k[0] == '#' || k[0] == '[') return std::nullopt;
    return k;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in) return lines;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > MaxFileSize) return lines;
    in.seekg(0);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!in.read(data.data(), size)) return {};
    if (data.find('\0') != std::string::npos) return lines;
    std::size_t start = 0;
    while (start < data.size()) {
        auto end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxLineLength) return {};
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

char LocaleDecimalPoint() {
    const char* p = std::localeconv()->decimal_point;
    return (p && *p) ? *p : '.';
}

std::unique_ptr<TSettingsFile> SharedSettings;

} // namespace

TSettingsFile::TSettingsFile(std::string path) : FPath(std::move(path)) {
    if (!FPath.empty()) FLines = ReadLines(FPath);
}

std::optional<std::string> TSettingsFile::Find(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const auto& line : FLines) {
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto k = KeyOf(line); k && SameName(*k, key)) return Trim(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

std::optional<int32_t> TSettingsFile::ParseInteger(const std::string& text) {
    const std::string t = Trim(text);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        uint32_t v = 0;
        const char* b = t.data() + 2;
        const char* e = t.data() + t.size();
        if (e - b > 8) return std::nullopt;
        auto r = std::from_chars(b, e, v, 16);
        if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (b != e && *b == '+') ++b;
    int32_t v = 0;
    auto r = std::from_chars(b, e, v, 10);
    if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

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

int32_t TSettingsFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    const auto v = Find(section, key);
    if (!v) return def;
    return ParseInteger(*v).value_or(def);
}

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

bool TSettingsFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    std::string clean = value;
    for (auto& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string newLine = key + "=" + clean;
    bool inSection = false;
    std::ptrdiff_t lastInSection = -1; // last non-blank line of the matching section
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const auto& line = FLines[i];
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            if (inSection) lastInSection = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (!inSection) continue;
        if (!Trim(line).empty()) lastInSection = static_cast<std::ptrdiff_t>(i);
        if (auto k = KeyOf(line); k && SameName(*k, key)) {
            FLines[i] = newLine;
            return Save();
        }
    }
    if (lastInSection >= 0) {
        FLines.insert(FLines.begin() + lastInSection + 1, newLine);
    } else {
        FLines.push_back("[" + section + "]");
        FLines.push_back(newLine);
    }
    return Save();
}

void TSettingsFile::BeginUpdate() {
    ++FUpdateDepth;
}

bool TSettingsFile::EndUpdate() {
    if (FUpdateDepth == 0 || --FUpdateDepth > 0 || !FPending) return true;
    return Save();
}

bool TSettingsFile::Save() {
    if (FUpdateDepth > 0) {
        FPending = true;
        return true;
    }
    FPending = false;
    if (FPath.empty()) return true;
    std::string data;
    for (const auto& l : FLines) {
        data += l;
        data += "\r\n";
    }
    // Each replace is atomic; a sync per write buys nothing for settings.
    return WriteFileAtomically(FPath, data.data(), data.size(), true, false);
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

std::string DefaultSettingsPath(const std::string& exeDir, const char* xdgConfigHome, const char* home) {
    const std::string beside = exeDir + "/qubrix.ini";
    if (!exeDir.empty() && access(exeDir.c_str(), W_OK) == 0 &&
        (access(beside.c_str(), F_OK) != 0 || access(beside.c_str(), W_OK) == 0))
        return beside;
    std::string base;
    if (xdgConfigHome && *xdgConfigHome == '/')
        base = xdgConfigHome;
    else if (home && *home)
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/qubrix/qubrix.ini";
}

namespace {
std::string ExecutableDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<std::size_t>(n));
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}
} // namespace

void OpenSettingsFile(const std::optional<std::string>& path) {
    const std::string p =
        path ? *path
             : DefaultSettingsPath(ExecutableDir(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    SharedSettings = std::make_unique<TSettingsFile>(p);
}

void CloseSettingsFile() {
    SharedSettings.reset();
}

bool SettingsFileOpen() {
    return SharedSettings != nullptr;
}

TSettingsFile& Settings() {
    static TSettingsFile inMemory{std::string()};
    return SharedSettings ? *SharedSettings : inMemory;
}
