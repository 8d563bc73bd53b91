// The zip CRC-32 (reflected, polynomial 0x04C11DB7): by table, and on x86-64 with carry-less products by
// folding the bytes in four lanes of 128 bits, the lanes then folded into one and its remainder finished by
// table.
#include "uCrc32.h"

#include <array>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {
constexpr uint32_t Reflected = 0xEDB88320u;

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ Reflected : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> Table = MakeTable();

// The register (no final inversion) after the bytes.
uint32_t Update(uint32_t reg, const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        reg = (reg >> 8) ^ Table[(reg ^ p[i]) & 0xFF];
    return reg;
}

#if defined(__x86_64__)
// x^n mod P, as a bit-reflected 64-bit operand: x^d at bit 63 - d.
constexpr uint64_t FoldConstant(unsigned n) {
    constexpr uint64_t Poly = 0x104C11DB7ull; // x^32 + ..., x^d at bit d
    uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & (1ull << 32)) r ^= Poly;
    }
    uint64_t reflected = 0;
    for (unsigned d = 0; d < 32; ++d)
        if (r & (1ull << d)) reflected |= 1ull << (63 - d);
    return reflected;
}

// A 128-bit lane holds the message's next 128 bits, the first of them (the highest power) at bit 0. The
// product of two reflected 64-bit halves comes out as the polynomial times x; so moving a lane on by t bits
// multiplies its low half (the higher powers) by x^(t+63) and its high half by x^(t-1), modulo P.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i a = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i b = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(a, b), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t UpdateFolded(uint32_t reg, const uint8_t* p,
                                                               std::size_t n) {
    static constexpr uint64_t By512Low = FoldConstant(512 + 63), By512High = FoldConstant(512 - 1);
    static constexpr uint64_t By128Low = FoldConstant(128 + 63), By128High = FoldConstant(128 - 1);
    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(By512High), static_cast<long long>(By512Low));
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(By128High), static_cast<long long>(By128Low));
    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    // The register so far goes into the first four bytes; the rest then starts from zero.
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x0 = Fold(x0, by512, load(p));
        x1 = Fold(x1, by512, load(p + 16));
        x2 = Fold(x2, by512, load(p + 32));
        x3 = Fold(x3, by512, load(p + 48));
    }
    __m128i x = Fold(Fold(Fold(x0, by128, x1), by128, x2), by128, x3);
    // The remaining whole 16 bytes, then the lane and the few bytes after it by table.
    for (; n >= 16; p += 16, n -= 16)
        x = Fold(x, by128, load(p));
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x);
    return Update(Update(0, rest, sizeof rest), p, n);
}

// Asked when a CRC is first folded: the compiler's own feature check would ask at every program start, and
// each question is slow in a virtual machine.
bool AskProcessor() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    constexpr unsigned Pclmul = 1u << 1, Sse41 = 1u << 19;
    return (c & Pclmul) && (c & Sse41);
}

bool HasFolding() {
    static const bool has = AskProcessor();
    return has;
}
#endif
} // namespace

uint32_t Crc32Bytewise(uint32_t crc, const uint8_t* data, std::size_t size) {
    return ~Update(~crc, data, size);
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, std::size_t size) {
#if defined(__x86_64__)
    if (size >= 256 && HasFolding()) return ~UpdateFolded(~crc, data, size);
#endif
    return Crc32Bytewise(crc, data, size);
}
