// Fuzz target: random records through every decoder with random options, range and sample rate.
#include "core/TDataHold.h"
#include "decoders/TDec232.h"
#include "decoders/TDecFreq.h"
#include "decoders/TDecI2C.h"
#include "decoders/TDecPWM.h"
#include "decoders/TDecSPI.h"

#include <cstring>
#include <string>

namespace {
// Takes the option bytes from the front of the input; past its end every value is 0.
class TBytes {
public:
    TBytes(const uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    bool Flag() { return Byte() & 1; }
    // A channel 0..31, or -1 (no valid selection) now and then.
    int Channel() {
        const uint8_t b = Byte();
        return b >= 0xF0 ? -1 : b % 32;
    }
    int Small(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
    template <class T> T Raw() {
        T v{};
        uint8_t b[sizeof(T)];
        for (auto& x : b)
            x = Byte();
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    [[nodiscard]] std::size_t Position() const { return FPos; }

private:
    const uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A rate from the usual ones, or any 64-bit pattern (NaN, infinities, subnormal and negative numbers).
double Rate(TBytes& b) {
    static const double usual[] = {100e6, 1e6, 1, 10e9, 9600, 1e-320, -1, 0};
    const uint8_t k = b.Byte();
    return k < 200 ? usual[k % 8] : b.Raw<double>();
}

std::string Baudrate(TBytes& b) {
    static const char* const usual[] = {
        "9600", "1", "1000000", "0", "-9600", "abc", "9223372036854775807", " 300 ", "+115200", "3000000000"};
    return usual[b.Byte() % 10];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static TDataHold store;
    TBytes b(data, size);
    TDecContext c;
    c.SampleRate = Rate(b);
    c.TriggerSample = b.Raw<int16_t>();
    c.Cursor1 = b.Raw<int16_t>();
    c.Cursor2 = b.Raw<int16_t>();
    c.FullRange = b.Flag();
    const bool runLength = b.Flag();

    TDecI2COptions i2c{.SDA = b.Channel(), .SCL = b.Channel(), .InvertSDA = b.Flag(), .InvertSCL = b.Flag()};
    TDecSPIOptions spi{.MOSI = b.Channel(), .MISO = b.Channel(), .SCK = b.Channel(), .SS = b.Channel()};
    spi.InvertMOSI = b.Flag();
    spi.InvertMISO = b.Flag();
    spi.InvertSCK = b.Flag();
    spi.InvertSS = b.Flag();
    spi.IgnoreSS = b.Flag();
    spi.Mode = b.Small(0, 3);
    spi.BitOrder = b.Small(0, 1);
    TDec232Options rs{.Channel = b.Channel(), .Invert = b.Flag(), .Baudrate = Baudrate(b)};
    rs.Parity = b.Small(0, 4);
    rs.StopBits = b.Small(0, 1);
    rs.DataBits = b.Small(0, 4);
    rs.BurstDiv = b.Flag();
    TDecPWMOptions pwm{.Channel = b.Channel(), .Invert = b.Flag(), .BitOrder = b.Small(0, 1)};
    pwm.ThresholdHi = b.Small(41, 100);
    pwm.ThresholdLo = b.Small(0, pwm.ThresholdHi - 1 < 59 ? pwm.ThresholdHi - 1 : 59);
    pwm.SwapLog = b.Flag();
    const TDecFreqOptions freq{.Channel = b.Channel()};

    // The rest of the input is the record, one little-endian word per four bytes.
    const std::size_t at = b.Position() < size ? b.Position() : size;
    const auto count = static_cast<int32_t>(std::min<std::size_t>((size - at) / 4, TDataHold::Capacity));
    if (count > 0) std::memcpy(store.Items(), data + at, std::size_t(count) * 4);
    store.Load(count, runLength);

    // What the program never passes on is not decoded: the dialogs and the command line check first.
    if (TDecI2C::Validate(i2c).empty()) (void)TDecI2C::Decode(store, c, i2c);
    if (TDecSPI::Validate(spi).empty()) (void)TDecSPI::Decode(store, c, spi);
    if (TDec232::Validate(rs).empty()) (void)TDec232::Decode(store, c, rs);
    if (TDecPWM::Validate(pwm).empty()) (void)TDecPWM::Decode(store, c, pwm);
    if (TDecFreq::Validate(freq).empty()) (void)TDecFreq::Decode(store, c, freq);
    return 0;
}
