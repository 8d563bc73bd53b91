// TAtomicFile: writes a file through a temporary file in the same folder that replaces the target on Commit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class TAtomicFile {
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile(); // an uncommitted file is discarded; the target stays as it was

    // Creates the temporary file beside path (and path's folder when createDirs is set).
    bool Open(const std::string& path, bool createDirs = false);
    bool Write(const void* data, std::size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, closes and renames the temporary over the target; false leaves the target untouched.
    bool Commit(bool sync = true);
    void Discard();
    [[nodiscard]] bool IsOpen() const { return FFile != nullptr; }

private:
    std::string FTarget;
    std::string FTemp;
    std::FILE* FFile = nullptr;
    bool FFailed = false;
};

// Writes the whole content in one go; false when the target could not be replaced.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, bool createDirs = false,
                         bool sync = true);
