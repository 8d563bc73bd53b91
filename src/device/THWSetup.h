// THWSetup: the texts and checks of the hardware, parallel-port and port values windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class THWSetup {
public:
    static constexpr int SubversionCount = 4; // "100", "80", "40", "20"
    static constexpr uint16_t LptAddresses[4] = {0x378, 0x278, 0x3BC, 0x1020};
    static constexpr int LptOther = 4; // "LPT x ="

    // The user's decimal separator (the C library's locale, as the settings file uses it).
    static char DecimalPoint();
    // The frequency box's text for a clock in Hz: MHz, shortest decimal, the given separator.
    static std::string FrequencyText(double hz, char decimalPoint);
    // "," becomes "." where the separator is "."; otherwise "." becomes the separator.
    static std::string NormalizeFrequencyText(const std::string& text, char decimalPoint);
    // The clock in Hz of a normalised text, nothing when it is not a number.
    static std::optional<double> FrequencyOfText(const std::string& text, char decimalPoint);
    // The word after "Invalid " for the OK of the hardware dialog, "" when both values are fine.
    // An SA device ignores the subversion, so it is not required there.
    static std::string ValidationError(bool frequencyValid, int subversionIndex, bool saMode);

    // The "LPT Port" entry of a base address, LptOther for any other address.
    static int LptChoice(uint16_t base);
    static uint16_t LptAddress(int choice, uint16_t other);

    // The five labels of the port values window (whole word, then bytes 0..3).
    static std::array<std::string, 5> PortTexts(bool saMode, uint32_t value);
    static std::array<std::string, 5> NotDetectedTexts();
};
