// Reading numbers written in decimal or hexadecimal, kept to 32 bits.
#include "lib/support.h"
#include "lib/utilities.h"

// Empty text gives 0; any character other than a hex digit, even a blank or sign, ends the
// program.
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
    // Past eight digits the top ones fall off: "123456789" gives 0x23456789.
    value = value * 16 + digit;
  }
  return value;
}

int32_t ParseDecimal(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') text++;
  uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; text++)
    value = value * 10 + static_cast<uint32_t>(*text - '0');
  // Negated while unsigned, so "-2147483648" keeps the bits 0x80000000 without signed overflow.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t ParseNumber(const char* text) {
  if (text[0] == '$') return static_cast<int32_t>(ParseHex(text + 1));
  // "-0x10" misses this test; ParseDecimal stops at the x and gives 0.
  if (text[0] == '0' && text[1] == 'x') return static_cast<int32_t>(ParseHex(text + 2));
  return ParseDecimal(text);
}
