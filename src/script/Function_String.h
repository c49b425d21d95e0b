// The text functions of game code: conversions between reals and strings (real, string, string_format),
// characters and their codes, and the string handling functions. Strings are 8-bit; positions count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Registers real ... string_count (the text functions); called once at program start.
void RegisterStringFunctions();

// Reads text as real() does: blanks at both ends removed, empty text is 0, otherwise a decimal number with "."
// as the decimal point, an optional sign and an optional exponent (no hexadecimal, inf or nan). False when
// the text is not such a number or does not fit a real.
bool ReadRealText(std::string_view text, double& value);

// `x` in fixed notation with `decimals` decimals (none when negative), rounded to at most 18 significant
// digits (later digits written as 0). A negative zero result is written without its sign.
std::string FormatFixed(double x, int64_t decimals);


