// Waveform builders for the decoder tests: I2C, SPI, UART and PWM traffic on top of TRecordBuilder.
#pragma once

#include "TRecordBuilder.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

// I2C at one quarter bit of q samples per phase; both lines idle high.
class TI2CSignal {
public:
    TI2CSignal(TRecordBuilder& b, int sda, int scl, int64_t q = 10) : B(b), SDA(sda), SCL(scl), Q(q) {}
    TI2CSignal& Idle(int64_t n) {
        B.Level(SDA, true, 0).Level(SCL, true, n);
        return *this;
    }
    // SDA falls while SCL is high, then SCL falls.
    TI2CSignal& Start() {
        B.Level(SDA, false, Q).Level(SCL, false, Q);
        return *this;
    }
    // From SCL low: SDA up, a clock rise, then the start.
    TI2CSignal& RepeatedStart() {
        B.Level(SDA, true, Q).Level(SCL, true, Q);
        return Start();
    }
    TI2CSignal& Bit(bool level) {
        B.Level(SDA, level, Q).Level(SCL, true, 2 * Q).Level(SCL, false, Q);
        return *this;
    }
    // Eight bits MSB first and the acknowledge clock (SDA low when ack).
    TI2CSignal& Byte(unsigned value, bool ack = true) {
        for (int i = 7; i >= 0; --i)
            Bit((value >> i) & 1);
        return Bit(!ack);
    }
    // From SCL low: SDA low, SCL up, SDA up.
    TI2CSignal& Stop() {
        B.Level(SDA, false, Q).Level(SCL, true, Q).Level(SDA, true, Q);
        return *this;
    }

    TRecordBuilder& B;
    int SDA, SCL;
    int64_t Q;
};

// SPI with h samples per clock phase; data changes only while the clock is idle.
class TSPISignal {
public:
    TSPISignal(TRecordBuilder& b, int mosi, int miso, int sck, int ss, int mode, bool msbFirst, int64_t h = 5)
        : B(b), MOSI(mosi), MISO(miso), SCK(sck), SS(ss), IdleHigh(mode >= 2), MsbFirst(msbFirst), H(h) {}
    TSPISignal& Idle(int64_t n) {
        B.Level(SS, true, 0).Level(SCK, IdleHigh, n);
        return *this;
    }
    TSPISignal& Select() {
        B.Level(SS, false, H);
        return *this;
    }
    TSPISignal& Deselect() {
        B.Level(SS, true, H);
        return *this;
    }
    TSPISignal& Clock(bool mosi, bool miso) {
        B.Level(MOSI, mosi, 0).Level(MISO, miso, H).Level(SCK, !IdleHigh, H).Level(SCK, IdleHigh, H);
        return *this;
    }
    TSPISignal& Byte(unsigned mosi, unsigned miso) {
        for (int k = 0; k < 8; ++k) {
            const int i = MsbFirst ? 7 - k : k;
            Clock((mosi >> i) & 1, (miso >> i) & 1);
        }
        return *this;
    }

    TRecordBuilder& B;
    int MOSI, MISO, SCK, SS;
    bool IdleHigh, MsbFirst;
    int64_t H;
};

// UART frames; an edge shows at the first sample at or after its ideal time, and a character that follows
// another one at once starts at the ideal end of the one before, between samples as a real sender does.
class TUartSignal {
public:
    TUartSignal(TRecordBuilder& b, int channel, double samplesPerBit)
        : B(b), Ch(channel), Bit(samplesPerBit) {}
    TUartSignal& Idle(int64_t n) {
        B.Level(Ch, true, n);
        return *this;
    }
    // parity: 0 none, 1 odd, 2 even, 3 mark, 4 space; badParity flips the parity bit.
    TUartSignal& Char(unsigned value, int dataBits = 8, int parity = 0, int stopBits = 1,
                      bool badParity = false) {
        const double now = double(B.SampleCount());
        const double start = End > now - 1 && End <= now ? End : now;
        int k = 0;
        auto bit = [&](bool level, double length = 1) {
            const double at = start + (k + length) * Bit;
            ++k;
            B.Level(Ch, level, static_cast<int64_t>(std::ceil(at - 1e-9)) - B.SampleCount());
            End = at;
        };
        bit(false);
        unsigned ones = 0;
        for (int i = 0; i < dataBits; ++i) {
            const bool l = (value >> i) & 1;
            ones += l;
            bit(l);
        }
        if (parity != 0) {
            bool p = parity == 1 ? !(ones & 1) : parity == 2 ? (ones & 1) : parity == 3;
            bit(badParity ? !p : p);
        }
        for (int i = 0; i < stopBits; ++i)
            bit(true, i + 1 == stopBits ? LastStop : 1);
        return *this;
    }
    TUartSignal& Text(const char* text, int stopBits = 1) {
        for (const char* c = text; *c; ++c)
            Char(static_cast<uint8_t>(*c), 8, 0, stopBits);
        return *this;
    }

    TRecordBuilder& B;
    int Ch;
    double Bit;
    double LastStop = 1; // the length of the last stop bit, in bits
    double End = -2;     // the ideal end of the last character
};

// PWM periods: high for high samples, then low to the end of the period.
class TPwmSignal {
public:
    TPwmSignal(TRecordBuilder& b, int channel, int64_t period = 100) : B(b), Ch(channel), P(period) {}
    TPwmSignal& Low(int64_t n) {
        B.Level(Ch, false, n);
        return *this;
    }
    TPwmSignal& Period(int64_t high) {
        B.Level(Ch, true, high).Level(Ch, false, P - high);
        return *this;
    }
    TPwmSignal& Bits(std::initializer_list<int> bits) {
        for (const int b : bits)
            Period(b ? P * 3 / 4 : P / 4);
        return *this;
    }

    TRecordBuilder& B;
    int Ch;
    int64_t P;
};
