// Build's lookup file: a count byte, each remap's palette number and its
// 256 bytes, then the five palettes (water, slime, title, logo, ending) in
// 6-bit terms.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"
#include "formats/engine_files.h"

namespace packel {

// remaps: numbers.size() tables of 256 bytes, in the numbers' order.
std::vector<uint8_t> LookupDatBytes(const std::vector<int>& numbers,
                                    std::span<const uint8_t> remaps,
                                    const std::array<Palette, kLookupPalettes>& palettes);

}  // namespace packel
