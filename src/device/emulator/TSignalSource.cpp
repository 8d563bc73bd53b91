// TSignalSource: change searches and the counter, scripted and demo sources.
#include "TSignalSource.h"

#include <algorithm>
#include <cstring>

int64_t TSignalSource::NextChange(int64_t t, uint32_t mask, int64_t limit) const {
    const uint32_t ref = Word(t) & mask;
    for (int64_t u = t + 1; u < limit; ++u)
        if ((Word(u) & mask) != ref) return u;
    return limit;
}

int64_t TSignalSource::PreviousChange(int64_t t, uint32_t mask, int64_t limit) const {
    const uint32_t ref = Word(t) & mask;
    for (int64_t u = t - 1; u > limit; --u)
        if ((Word(u) & mask) != ref) return u;
    return limit;
}

uint32_t TScriptedSource::Word(int64_t t) const {
    if (Words.empty()) return 0;
    return t < static_cast<int64_t>(Words.size()) ? Words[static_cast<size_t>(t)] : Words.back();
}

bool TScriptedSource::External(int64_t t) const {
    if (Externals.empty()) return false;
    return t < static_cast<int64_t>(Externals.size()) ? Externals[static_cast<size_t>(t)] : Externals.back();
}

int64_t TScriptedSource::NextChange(int64_t t, uint32_t mask, int64_t limit) const {
    // Past the script nothing changes any more.
    const int64_t end = std::min<int64_t>(limit, static_cast<int64_t>(Words.size()));
    const uint32_t ref = Word(t) & mask;
    for (int64_t u = t + 1; u < end; ++u)
        if ((Word(u) & mask) != ref) return u;
    return limit;
}

namespace {
// Times in steps of 10 ns.
// I2C at 100 kHz: a frame every 500 us: start, 0xA0 (0x50 write), ack, two data bytes, stop.
// nack: the second data byte goes unacknowledged.
uint32_t I2cBits(int64_t t, bool nack) {
    constexpr int64_t Bit = 1000, Quarter = Bit / 4; // steps per SCL period
    const int64_t p = t % 50000;
    if (p < 2 * Quarter) return 0b11; // idle
    if (p < Bit) return 0b01;         // start: SDA falls while SCL high
    const int64_t q = p - Bit;
    const int64_t bit = q / Bit, phase = q % Bit;
    static const uint8_t Bytes[3] = {0xA0, 0x12, 0xC5};
    if (bit < 27) {
        const int byte = static_cast<int>(bit / 9), pos = static_cast<int>(bit % 9);
        const bool released = nack && byte == 2;                                      // no ack
        const bool sda = pos == 8 ? released : ((Bytes[byte] >> (7 - pos)) & 1) != 0; // ack drives low
        const bool scl = phase >= Quarter && phase < 3 * Quarter;
        return (scl ? 1u : 0u) | (sda ? 2u : 0u);
    }
    if (q < 27 * Bit + 2 * Quarter) return 0b01;                                // SCL rises with SDA low
    return q < 27 * Bit + Bit ? 0b01 | (phase >= 3 * Quarter ? 2u : 0u) : 0b11; // stop: SDA rises
}

// SPI mode 0 at 1 MHz: /CS low for 32 bits every 50 us.
uint32_t SpiBits(int64_t t) {
    constexpr int64_t Bit = 100, Lead = 100;
    const int64_t p = t % 5000;
    if (p < Lead || p >= Lead + 32 * Bit) return 0b1000; // /CS high
    const int64_t q = p - Lead, bit = q / Bit, phase = q % Bit;
    const uint32_t frame = 0xDEADBEEFu ^ static_cast<uint32_t>(t / 5000);
    const uint32_t miso = ~frame;
    // SCLK rises mid-bit and falls before the bit ends, so the frame ends with SCLK low before /CS rises.
    const bool sclk = phase >= Bit / 4 && phase < 3 * Bit / 4;
    const bool mosi = (frame >> (31 - bit)) & 1u;
    const bool so = (miso >> (31 - bit)) & 1u;
    return (sclk ? 1u : 0u) | (mosi ? 2u : 0u) | (so ? 4u : 0u);
}

// UART at 1 Mbaud, 13 characters; framing: the last one's stop bit is low.
bool UartBit(int64_t t, const char* Text, bool framing) {
    constexpr int64_t Bit = 100, Frame = 10 * Bit, Gap = 2 * Bit;
    constexpr int64_t Chars = 13;
    const int64_t p = t % ((Frame + Gap) * Chars + 5000);
    const int64_t c = p / (Frame + Gap), q = p % (Frame + Gap);
    if (c >= Chars || q >= Frame) return true; // idle high
    const int64_t bit = q / Bit;
    if (bit == 0) return false;                        // start
    if (bit == 9) return !(framing && c == Chars - 1); // stop
    return (static_cast<uint8_t>(Text[c]) >> (bit - 1)) & 1u;
}

// PWM-coded text in bursts, one bit every 20 us: a 50 % preamble period before each byte, then its bits MSB
// first, 25 % high for a 0 and 75 % for a 1; the line idles low between bursts.
bool PwmBit(int64_t t) {
    static const char Text[] = "Qubrix";
    constexpr int64_t Period = 2000, Window = 200000, Chars = sizeof Text - 1;
    const int64_t p = t % Window;
    const int64_t n = p / Period;
    if (n >= Chars * 9) return false;
    const int64_t c = n / 9, k = n % 9;
    const bool one = k > 0 && ((static_cast<uint8_t>(Text[c]) >> (8 - k)) & 1u);
    const int64_t high = k == 0 ? Period / 2 : (one ? Period * 3 / 4 : Period / 4);
    return p % Period < high;
}
} // namespace

uint32_t TDemoSource::Word(int64_t t) const {
    static_assert(SDA == SCL + 1 && MOSI == SCLK + 1 && MISO == SCLK + 2 && CS == SCLK + 3,
                  "the bus helpers give their lines in this order");
    uint32_t w = static_cast<uint32_t>((t / 64 + FCounterStart) & ((1u << CounterBits) - 1)) << Counter;
    w |= I2cBits(t, FNack) << SCL;
    w |= SpiBits(t) << SCLK;
    w |= (UartBit(t, FText, FFraming) ? 1u : 0u) << TXD;
    w |= (PwmBit(t) ? 1u : 0u) << PWM;
    // The counter settles in the first half of its step, so the strobe's rise latches a steady value.
    w |= (t % 64 >= 32 ? 1u : 0u) << Strobe;
    w |= static_cast<uint32_t>((t / 16384) & 0x7FFF) << (Strobe + 1);
    return w;
}

void TDemoSource::SetRecord(int64_t run) {
    FRecord = run;
    FCounterStart = run == 0 ? 0 : static_cast<uint32_t>(run * 37);
    FNack = NackRecord(run);
    FFraming = FramingRecord(run);
    std::memcpy(FText, "Qubrix demo\r\n", sizeof FText);
    if (run == 0) return;
    // "Qubrix 0017\r\n": as long as the first record's text, so the frames keep their times.
    int64_t n = (run + 1) % 10000;
    for (int i = 10; i >= 7; --i, n /= 10)
        FText[i] = static_cast<char>('0' + n % 10);
}
