// Number and time texts, their parsers, and the integer helpers of the zoom track bar.
#pragma once

#include <cstdint>
#include <string>

// The sample rates the device can have, in samples per second; every rate the program takes from a
// file, the settings, a dialog or the command line must lie in this range.
inline constexpr double MinSampleRate = 1.0;
inline constexpr double MaxSampleRate = 10e9;
// True for a number within MinSampleRate..MaxSampleRate (never for NaN or an infinity).
bool IsValidSampleRate(double rate);

// Nearest whole number, ties to even ("Round"); saturates at the int64 range.
int64_t RoundHalfEven(double x);

std::string BinText(uint32_t value, int digits, bool suppressLeadingZeros);
std::string OctText(uint32_t value, int bits);
std::string HexText(uint32_t value, int bits);
std::string FormatGrouped(int64_t n);
std::string FormatSI(int decimals, double x);
std::string FormatScaled(int exponent, double x);
int SIExponent(double x);
int64_t GridStep(int64_t n);
// The SI prefix letter of an exponent of 1000 (clamped to -6..6); empty for 0.
std::string SIPrefix(int exponent);
// x in fixed point with decimals places, rounded half away from zero on its decimal digits.
std::string FixedText(double x, int decimals);
// The 15 significant decimal digits of a finite a >= 0 and the power of ten of the first, as
// std::to_chars(scientific, 14) gives them ("1.23450000000000e-05": 123450000000000 and -5).
void SignificantDigits15(double a, char* digits, int& exp10);
// FixedText and FormatSI appended to out, for callers that build many lines into one text.
void AppendFixed(std::string& out, double x, int decimals);
void AppendFormatSI(std::string& out, int decimals, double x);

// The local date and time now, as the dump headers and the printout show it: "21.12.2026 08:00:00".
std::string LocalDateText();

uint32_t BinToInt(const std::string& text);
uint32_t OctToInt(const std::string& text);
uint32_t HexToInt(const std::string& text);

int32_t Log2Int(int32_t n);
int64_t Pow2(int32_t n);
