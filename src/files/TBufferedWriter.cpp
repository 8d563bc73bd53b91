// TBufferedWriter: block-wise output and number formatting without per-call allocation.
#include "TBufferedWriter.h"

#include <charconv>
#include <cmath>

TBufferedWriter::TBufferedWriter(TAtomicFile& file) : FFile(file), FBuffer(new char[BufferSize]) {}

void TBufferedWriter::PutInt(int64_t value) {
    char* p = Reserve(24);
    const auto r = std::to_chars(p, p + 24, value);
    Advance(static_cast<std::size_t>(r.ptr - p));
}

void TBufferedWriter::PutRounded(double value) {
    // Whole numbers within the exact range of a double print as integers, which is the common case.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
        PutInt(static_cast<int64_t>(value));
        return;
    }
    char* p = Reserve(128);
    auto r = std::to_chars(p, p + 128, value, std::chars_format::fixed, 0);
    if (r.ec != std::errc()) {
        // Beyond 128 digits (values near the double range): fall back to the shortest form.
        r = std::to_chars(p, p + 128, value);
    }
    Advance(static_cast<std::size_t>(r.ptr - p));
}

bool TBufferedWriter::Flush() {
    if (FUsed && !FFailed && !FFile.Write(FBuffer.get(), FUsed)) FFailed = true;
    FUsed = 0;
    return !FFailed;
}

void TBufferedWriter::WriteThrough(std::string_view text) {
    if (!FFailed && !FFile.Write(text.data(), text.size())) FFailed = true;
}
