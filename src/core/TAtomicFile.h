// TAtomicFile: writes a file through a temporary file in the target's folder that replaces it on Commit.
#pragma once

#include <cstddef>
#include <string>

// Every save goes through this class, so a save behaves like a plain write of the file in what it may
// write, and never leaves a half-written file:
// - a symbolic link is followed; its target is replaced and the link stays;
// - the replacement keeps the target's permission bits (and its owner where that may be kept);
// - a file the user may not write, a folder at the path, a missing folder are refused, never created;
// - a target that is no regular file (FIFO, device, a descriptor such as /dev/stdout) is written in place;
// - an interrupt (SIGINT, SIGTERM) removes the temporary file, and SIGXFSZ is ignored, so a write over
//   the file-size limit fails and is reported.
// Every failure returns false with errno holding the system's reason (also kept in Error()).
class TAtomicFile {
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile(); // an uncommitted file is discarded; the target stays as it was

    bool Open(const std::string& path);
    bool Write(const void* data, std::size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Finishes the file and renames the temporary over the target; false leaves the target untouched
    // (a target written in place holds what was written).
    bool Commit(bool sync = true);
    void Discard();
    [[nodiscard]] bool IsOpen() const { return FFd >= 0; }
    // errno of the first failure since Open, 0 when none.
    [[nodiscard]] int Error() const { return FError; }

private:
    bool Fail(int error);

    std::string FTarget; // the file replaced on Commit: the path with its links followed
    std::string FTemp;   // empty when written in place
    int FFd = -1;
    int FSlot = -1; // the temporary's entry in the interrupt registry
    int FError = 0;
};

// Writes the whole content in one go; false, with errno set, when the target could not be replaced.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, bool sync = true);
