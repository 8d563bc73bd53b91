// Number and time texts, their parsers, and the integer helpers of the zoom track bar.
#pragma once

#include <cstdint>
#include <string>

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

uint32_t BinToInt(const std::string& text);
uint32_t OctToInt(const std::string& text);
uint32_t HexToInt(const std::string& text);

int32_t Log2Int(int32_t n);
int64_t Pow2(int32_t n);
