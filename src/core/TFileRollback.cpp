// TFileRollback: hard links beside the targets, renamed back over them when a save of the set fails.
#include "TFileRollback.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Resolved(const std::string& path) {
    char* r = realpath(path.c_str(), nullptr);
    if (!r) return {};
    std::string s(r);
    std::free(r);
    return s;
}
} // namespace

TFileRollback::~TFileRollback() {
    Done();
}

bool TFileRollback::Keep(const std::string& path) {
    TKept k{path, Resolved(path), {}};
    struct stat st {};
    if (k.Target.empty() || stat(k.Target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!k.Target.empty() && !S_ISREG(st.st_mode)) k.Target = "-"; // written in place, kept as it is
        FKept.push_back(k);
        return true;
    }
    const auto slash = k.Target.rfind('/');
    const std::string stem = k.Target.substr(0, slash + 1) + "." + k.Target.substr(slash + 1) + ".kept";
    for (int n = 0; n < 100; ++n) {
        const std::string copy = stem + std::to_string(getpid()) + "-" + std::to_string(n);
        if (link(k.Target.c_str(), copy.c_str()) == 0) {
            k.Copy = copy;
            break;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: a copy with the same permission bits.
        std::error_code ec;
        if (!std::filesystem::copy_file(k.Target, copy, ec)) {
            if (ec.value() == EEXIST) continue;
            errno = ec.value();
            return false;
        }
        k.Copy = copy;
        break;
    }
    if (k.Copy.empty()) {
        errno = EEXIST;
        return false;
    }
    FKept.push_back(k);
    return true;
}

void TFileRollback::Restore() {
    const int saved = errno;
    for (auto it = FKept.rbegin(); it != FKept.rend(); ++it) {
        if (!it->Copy.empty()) {
            if (std::rename(it->Copy.c_str(), it->Target.c_str()) == 0) it->Copy.clear();
        } else if (it->Target.empty()) {
            // It did not exist: the file the save made goes (a dangling link's target, not the link).
            const std::string made = Resolved(it->Path);
            if (!made.empty()) unlink(made.c_str());
        }
    }
    Done();
    errno = saved;
}

void TFileRollback::Done() {
    for (const TKept& k : FKept)
        if (!k.Copy.empty()) unlink(k.Copy.c_str());
    FKept.clear();
}
