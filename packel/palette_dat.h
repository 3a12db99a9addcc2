// Build's palette file made from a palette of 6-bit terms: the palette, the
// shade count, the shade rows, the translucency table and, when tables are
// asked for beyond it, the extension.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "packel/packel.h"
#include "packel/six_bit_match.h"

namespace packel {

// Term p of shade s of count toward the fade term f (black: 0), all 6-bit.
inline int ShadeTerm(int p, int f, int s, int count) {
  const int32_t t = ((count - s) << 16) / count;
  return f + (((p - f) * t + 32768) >> 16);
}

// A term of the translucency table's entry (row << 8) | col at the ratio:
// the column counts ratio / 256; the shift rounds toward minus infinity.
inline int TranslucentTerm(int row, int col, int ratio) {
  return row + (((col - row) * ratio + 128) >> 8);
}

// count rows of 256 bytes, shade 0 first.
void BuildShadeRows(const uint8_t* terms, int count, const std::array<int, 3>& fade,
                    SixBitMatch* match, uint8_t* rows);
// The 65,536 bytes of the table at the ratio.
void BuildTranslucencyTable(const uint8_t* terms, int ratio, SixBitMatch* match, uint8_t* table);

// The whole file for the settings (its shades, ratio, extension, fade
// colour and measure), the 768 bytes of 6-bit terms and the entries that
// may be chosen.
std::vector<uint8_t> PaletteDatBytes(const PackelSettings& settings, const uint8_t* terms,
                                     const std::array<bool, 256>& allowed);

}  // namespace packel
