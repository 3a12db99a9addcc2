// Small routines for command-line arguments, DOS file names (backslash the
// only separator, a dot before the extension, bases of at most 8
// characters) and numbers written in decimal or hexadecimal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Index of the first argument (1 on) equal to name, ignoring case and a
// leading non-letter such as "-" or "/"; 0 when none is.
int FindArgument(int argc, char** argv, const char* name);

// Appends the extension unless the last name part has a dot already.
void AddExtension(std::string& path, const char* extension);
// Puts the directory text before a path that does not start with "\".
void AddDirectory(std::string& path, const char* directory);
// Cuts the path at its last backslash (not the first character).
void CutFileName(std::string& path);
// The file name's base in capitals, up to its first dot, zero-filled.
void GetFileBase(const char* path, std::array<char, 8>& base);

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
