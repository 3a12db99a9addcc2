// Numbers written in decimal or hexadecimal.
#pragma once

#include <cstdint>

uint32_t ParseHex(const char* text);
// The standard decimal conversion: blanks, a sign, digits up to the first
// other character (none give 0); the value wraps to 32 bits.
int32_t ParseDecimal(const char* text);
// The same conversion, checked: at least one digit and a value within 32
// bits, or *value is left alone. *end is the first character after the
// digits.
enum class DecimalScan { kNumber, kNoDigits, kOutOfRange };
DecimalScan ScanDecimal(const char* text, int32_t* value, const char** end);
// "$ff" and "0xff" are hexadecimal; anything else is read as decimal.
int32_t ParseNumber(const char* text);
