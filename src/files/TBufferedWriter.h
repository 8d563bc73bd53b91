// TBufferedWriter: collects small text pieces in a fixed buffer and hands full blocks to a TAtomicFile.
#pragma once

#include "core/TAtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class TBufferedWriter {
public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    explicit TBufferedWriter(TAtomicFile& file);
    TBufferedWriter(const TBufferedWriter&) = delete;
    TBufferedWriter& operator=(const TBufferedWriter&) = delete;

    void Put(std::string_view text) {
        if (text.size() > BufferSize - FUsed) {
            Flush();
            if (text.size() > BufferSize) {
                WriteThrough(text);
                return;
            }
        }
        std::char_traits<char>::copy(FBuffer.get() + FUsed, text.data(), text.size());
        FUsed += text.size();
    }
    void Put(char c) {
        if (FUsed == BufferSize) Flush();
        FBuffer[FUsed++] = c;
    }
    void PutInt(int64_t value);
    // printf("%.0f") of a non-negative or negative double.
    void PutRounded(double value);
    // Room for at least n bytes (n <= BufferSize) at the returned pointer; Advance commits what was used.
    char* Reserve(std::size_t n) {
        if (BufferSize - FUsed < n) Flush();
        return FBuffer.get() + FUsed;
    }
    void Advance(std::size_t n) { FUsed += n; }

    // Writes what is buffered; false once any write failed.
    bool Flush();

private:
    void WriteThrough(std::string_view text);

    TAtomicFile& FFile;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    bool FFailed = false;
};
