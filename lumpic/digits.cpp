// The digits, one row a byte, the leftmost pixel in bit 4.
#include "lumpic/digits.h"

#include <array>
#include <string>

namespace lumpic {

namespace {

// Draws whole numbers into a caller's pixel buffer from a fixed bitmap font. NumberWidth and
// WriteNumber both go by the decimal text of the number and the same advance, so a caller can
// measure a number before placing it.
constexpr std::array<std::array<uint8_t, kDigitHeight>, 10> kGlyphs = {{
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110},  // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110},  // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111},  // 2
    {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110},  // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010},  // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110},  // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110},  // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000},  // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110},  // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100},  // 9
}};

}  // namespace

int NumberWidth(int number) {
  // For 42 this is 2 * 6 - 1 = 11.
  return static_cast<int>(std::to_string(number).size()) * kDigitAdvance - 1;
}

void WriteNumber(int number, int x, int y, uint8_t ink, std::span<uint8_t> pixels, int rowWidth) {
  for (char digit : std::to_string(number)) {
    // A minus sign would index before the first glyph, so the number must not be negative.
    const std::array<uint8_t, kDigitHeight>& glyph = kGlyphs[digit - '0'];
    for (int row = 0; row < kDigitHeight; row++) {
      for (int column = 0; column < kDigitWidth; column++) {
        // Column 0 shifts by 4 to test the leftmost bit, column 4 by 0.
        if (glyph[row] >> (kDigitWidth - 1 - column) & 1) {
          pixels[static_cast<size_t>(y + row) * rowWidth + x + column] = ink;
        }
      }
    }
    x += kDigitAdvance;
  }
}

}  // namespace lumpic
