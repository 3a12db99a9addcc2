// A font for tests in which every glyph shows its own code, so text on the
// screen can be read back: glyph c has its code in row 0 (bit k in column k,
// bits 0..6) and row 1 (bit 7 in column 0), and column 7 inked in rows 2..7
// so the text pitch shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

inline std::vector<uint8_t> TestFont() {
  std::vector<uint8_t> font(6912, 0);
  for (int code = 33; code <= 139; code++) {
    int base = (code - 32) * 64;
    for (int bit = 0; bit < 7; bit++) font[base + bit] = (code >> bit) & 1;
    font[base + 8] = (code >> 7) & 1;
    for (int row = 2; row < 8; row++) font[base + row * 8 + 7] = 0x5A;  // any non-zero is ink
  }
  return font;
}

// The code of the glyph drawn at (x, y), read back from its first two rows.
inline int CodeAt(int x, int y) {
  int code = GetScreenPixel(x, y + 1) ? 0x80 : 0;
  for (int bit = 0; bit < 7; bit++) code |= GetScreenPixel(x + bit, y) ? 1 << bit : 0;
  return code;
}

// The text of count glyphs drawn at the 7-pixel pitch from (x, y); a blank
// glyph reads as a space.
inline std::string TextAt(int x, int y, int count) {
  std::string text;
  for (int i = 0; i < count; i++) {
    int code = CodeAt(x + 7 * i, y);
    text += code ? static_cast<char>(code) : ' ';
  }
  return text;
}
