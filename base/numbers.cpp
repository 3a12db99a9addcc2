// Reading numbers written in decimal or hexadecimal, kept to 32 bits.
#include <algorithm>
#include <climits>

#include "base/fatal_error.h"
#include "base/numbers.h"

// Takes bare digits, the prefix already stepped over, and reads to the terminating zero. Empty
// text gives 0. Past eight significant digits only the low 32 bits stay: "123456789" gives
// 0x23456789.
uint32_t ParseHex(const char* text) {
  uint32_t value = 0;
  for (const char* c = text; *c; c++) {
    uint32_t digit;
    if (*c >= '0' && *c <= '9') {
      digit = *c - '0';
    } else if (*c >= 'a' && *c <= 'f') {
      digit = *c - 'a' + 10;
    } else if (*c >= 'A' && *c <= 'F') {
      digit = *c - 'A' + 10;
    } else {
      FatalError("Bad hex number: %s", text);
    }
    value = value * 16 + digit;
  }
  return value;
}

// Steps over leading white space and one sign; true for a minus.
static bool SkipBlanksAndSign(const char*& text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') text++;
  return negative;
}

int32_t ParseDecimal(const char* text) {
  bool negative = SkipBlanksAndSign(text);
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; text++)
    value = value * 10 + static_cast<uint32_t>(*text - '0');
  // Negating while still unsigned keeps the wrap defined: for "-2147483648" the value is 2^31, 0u
  // minus it is 2^31 again, and the cast gives the smallest int32_t.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

DecimalScan ScanDecimal(const char* text, int32_t* value, const char** end) {
  bool negative = SkipBlanksAndSign(text);
  const char* digits = text;
  // Held beyond 32 bits, stopping just past the largest magnitude there is.
  constexpr int64_t kBeyond = int64_t{1} << 32;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    // Clamping at every digit keeps the next product far inside 64 bits, however long the number.
    // Once at kBeyond it stays there, above both limits tested below.
    magnitude = std::min(magnitude * 10 + (*text - '0'), kBeyond);
  }
  *end = text;
  // A lone sign ends here too, with *end already past it.
  if (text == digits) return DecimalScan::kNoDigits;
  // The negative side reaches one further: "-2147483648" is a number, "2147483648" is out of
  // range.
  if (magnitude > (negative ? int64_t{1} << 31 : INT32_MAX)) return DecimalScan::kOutOfRange;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return DecimalScan::kNumber;
}

int32_t ParseNumber(const char* text) {
  if (text[0] == '$') return static_cast<int32_t>(ParseHex(text + 1));
  if (text[0] == '0' && text[1] == 'x') return static_cast<int32_t>(ParseHex(text + 2));
  return ParseDecimal(text);
}
