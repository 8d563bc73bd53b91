// Fuzz support: the input as a file that the loaders can open by path, and a message sink.
#pragma once

#include "core/TMessages.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string FuzzInputFile(const uint8_t* data, std::size_t size, const char* ext) {
    static const std::string dir = [] {
        const char* shm = "/dev/shm";
        return std::string(access(shm, W_OK) == 0 ? shm : "/tmp");
    }();
    const std::string path = dir + "/qubrix-fuzz-" + std::to_string(getpid()) + ext;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

class TNullMessages final : public TMessages {
public:
    void Show(TMessageKind, const std::string&, const std::string&) override {}
    bool Ask(const std::string&, const std::string&) override { return false; }
    void Beep() override {}
};
