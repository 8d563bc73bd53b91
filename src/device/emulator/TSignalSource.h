// TSignalSource: what the analyzer's 32 inputs and its external trigger input carry, sample by sample.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class TSignalSource {
public:
    static constexpr int64_t DefaultTickPs = 10000; // one step of t every 10 ns

    virtual ~TSignalSource() = default;
    // The time of one step of t, in picoseconds: the device samples the source at its own clock.
    [[nodiscard]] virtual int64_t TickPs() const { return DefaultTickPs; }
    // Input levels at step t (t >= 0); bit n is channel n + 1.
    [[nodiscard]] virtual uint32_t Word(int64_t t) const = 0;
    // Level of the external trigger input at step t.
    [[nodiscard]] virtual bool External(int64_t t) const {
        (void)t;
        return false;
    }
    // First sample after t whose word differs from Word(t) in mask, or limit when none comes before it.
    [[nodiscard]] virtual int64_t NextChange(int64_t t, uint32_t mask, int64_t limit) const;
    // Last sample before t whose word differs from Word(t) in mask, or limit when none lies after it.
    [[nodiscard]] virtual int64_t PreviousChange(int64_t t, uint32_t mask, int64_t limit) const;
};

// The inputs carry the sample number (so every captured word is one more than the one before).
class TCounterSource : public TSignalSource {
public:
    [[nodiscard]] uint32_t Word(int64_t t) const override { return static_cast<uint32_t>(t); }
};

// Scripted words for tests: Words[t] while t is inside the script, then the last word forever.
class TScriptedSource : public TSignalSource {
public:
    TScriptedSource() = default;
    explicit TScriptedSource(std::vector<uint32_t> words, std::vector<bool> external = {})
        : Words(std::move(words)), Externals(std::move(external)) {}
    [[nodiscard]] uint32_t Word(int64_t t) const override;
    [[nodiscard]] bool External(int64_t t) const override;
    [[nodiscard]] int64_t NextChange(int64_t t, uint32_t mask, int64_t limit) const override;

    std::vector<uint32_t> Words;
    std::vector<bool> Externals;
};

// The demo signals, on fixed channels, defined in time (one step of t every 10 ns), so a capture at
// any timebase shows the same traffic:
//   channels 1..8    counter bus, one step every 640 ns
//   channels 9, 10   I2C SCL, SDA at 100 kHz: a write of two bytes to address 0x50 every 500 us
//   channels 11..14  SPI SCLK, MOSI, MISO, /CS at 1 MHz: four-byte frames, mode 0, every 50 us
//   channel 15       UART TX, 8N1, "Qubrix demo\r\n" at 1 Mbaud
//   channel 16       PWM-coded "Qubrix" in bursts: a bit every 20 us, 25 %/75 % duty, 50 % preambles
//   channel 17       the counter's strobe: rises 320 ns into each counter step, falls at its end
//   channels 18..32  the counter's high bits (step / 16384)
//   external input   high for 10 us every 1 ms
// The first record after the wire was opened shows exactly that. From the second record on the signals
// vary, the same way on every run, so that a repeated capture has something to stop at: the counter
// starts elsewhere, the UART sends "Qubrix NNNN\r\n" (the record's number as the user counts it), every
// NackEvery-th record the I2C target does not acknowledge the second data byte, and every
// FramingEvery-th record the UART's last character has a low stop bit (a framing error).
class TDemoSource : public TSignalSource {
public:
    // Channel indexes (bit numbers) of the demo signals; the counter bus takes CounterBits channels.
    static constexpr int Counter = 0, CounterBits = 8;
    static constexpr int SCL = 8, SDA = 9, SCLK = 10, MOSI = 11, MISO = 12, CS = 13, TXD = 14, PWM = 15;
    static constexpr int Strobe = 16;
    // The UART's bit rate, as the RS-232 decoder's dialog takes it.
    static constexpr const char* Baudrate = "1000000";

    static constexpr int64_t NackEvery = 5, FramingEvery = 7;

    [[nodiscard]] uint32_t Word(int64_t t) const override;
    [[nodiscard]] bool External(int64_t t) const override { return t % 100000 < 1000; }

    // The signals of record run (0: the first after the wire was opened).
    void SetRecord(int64_t run);
    [[nodiscard]] int64_t Record() const { return FRecord; }
    [[nodiscard]] static bool NackRecord(int64_t run) { return (run + 1) % NackEvery == 0; }
    [[nodiscard]] static bool FramingRecord(int64_t run) { return (run + 1) % FramingEvery == 0; }

private:
    int64_t FRecord = 0;
    uint32_t FCounterStart = 0;
    bool FNack = false, FFraming = false;
    char FText[14] = "Qubrix demo\r\n";
};
