// A digit font of 5 x 7 pixels, for the numbers written under the copies of
// a sheet: each digit 5 wide and 7 high, one blank column between digits.
#pragma once

#include <cstdint>
#include <span>

namespace lumpic {

constexpr int kDigitWidth = 5;
constexpr int kDigitHeight = 7;
constexpr int kDigitAdvance = kDigitWidth + 1;

// The width of a number written in the font: 6 a digit, less the last
// digit's blank column.
int NumberWidth(int number);

// Writes the number (0 or more) with its top left corner at (x, y) into
// pixels, rows of rowWidth from the top: the digits' pixels become ink, the
// rest is left as it is. The number must lie wholly inside.
void WriteNumber(int number, int x, int y, uint8_t ink, std::span<uint8_t> pixels, int rowWidth);

}  // namespace lumpic
