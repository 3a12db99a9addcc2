// Build's lookup file, laid out.
#include "packel/lookup_dat.h"

#include <cstring>

namespace packel {

// Writes the file front to back at one running offset; remaps must hold 256 bytes for each number,
// which ReadRemaps sees to.
std::vector<uint8_t> LookupDatBytes(const std::vector<int>& numbers,
                                    std::span<const uint8_t> remaps,
                                    const std::array<Palette, kLookupPalettes>& palettes) {
  // 257 is a remap's number byte and its table; without remaps only the count and the palettes
  // remain.
  std::vector<uint8_t> file(1 + numbers.size() * 257 + kLookupPalettes * kPaletteBytes);
  file[0] = static_cast<uint8_t>(numbers.size());
  size_t at = 1;
  for (size_t k = 0; k < numbers.size(); k++) {
    file[at++] = static_cast<uint8_t>(numbers[k]);
    std::memcpy(&file[at], remaps.data() + k * 256, 256);
    at += 256;
  }
  for (const Palette& palette : palettes) {
    SixBitTermsOf(palette, &file[at]);
    at += kPaletteBytes;
  }
  return file;
}

}  // namespace packel
