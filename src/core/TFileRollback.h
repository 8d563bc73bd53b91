// TFileRollback: keeps the files a save of several files replaces, so that a failed later save can put the
// earlier ones back.
#pragma once

#include <string>
#include <vector>

// Each file is still replaced atomically by its own save (TAtomicFile); the set of them is not: a crash
// between two saves leaves the first new, the second old, and the kept copy beside the first. What can be
// undone is a save that fails: Restore puts every kept file back by one rename each and removes the files
// that did not exist before. A FIFO or device is written in place and cannot be taken back.
class TFileRollback {
public:
    TFileRollback() = default;
    TFileRollback(const TFileRollback&) = delete;
    TFileRollback& operator=(const TFileRollback&) = delete;
    ~TFileRollback(); // neither restored nor kept: the copies are removed, the new files stay

    // Before the save of path: a hard link to the present file (a copy where links are refused) in its
    // folder. False, with errno set, when that copy cannot be made; nothing has changed then.
    bool Keep(const std::string& path);
    // Every save failed or one did: the files as they were before.
    void Restore();
    // Every save succeeded: the copies go.
    void Done();

private:
    struct TKept {
        std::string Path;   // as given
        std::string Target; // the file it names, links followed; "" when it did not exist
        std::string Copy;   // "" when there is nothing to put back (no file, or a special one)
    };
    std::vector<TKept> FKept;
};
