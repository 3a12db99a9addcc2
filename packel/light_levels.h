// The 64 light levels of the engines that draw with a colormap of 64 rows:
// the colormap with its fullbright block and count byte, and the picture
// of light levels and blend table another engine reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "match/blend_table.h"
#include "match/matcher.h"

namespace packel {

constexpr int kLightLevels = 64;
constexpr int kColormapBytes = kLightLevels * 256 + 1;
// The picture: 256 pixels wide, the levels then the blend table's rows.
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = kLightLevels + 256;

// Term p of level r toward the fade term f, 8-bit terms.
inline int LevelTerm(int p, int f, int r) {
  const int32_t t = ((kLightLevels - r) << 16) / kLightLevels;
  return f + (((p - f) * t + 32768) >> 16);
}

// The 64 rows: row 0 and the last fullbrights entries each itself, every
// other entry the matcher's nearest to its level's colour.
void BuildLightLevels(const Palette& palette, const Matcher& matcher,
                      const std::array<int32_t, 3>& fade, int fullbrights, uint8_t* rows);

// The colormap: the levels, then the fullbright count.
std::vector<uint8_t> ColormapBytes(const Palette& palette, const Matcher& matcher,
                                   const std::array<int32_t, 3>& fade, int fullbrights);

// The picture's pixels: the levels without a fullbright block, then the
// blend table at the opacity, whose entry (x << 8) | y (pixel y of row
// 64 + x) shows entry x over entry y: the blend table's rows and columns
// exchanged.
std::vector<uint8_t> LightAndBlendPixels(const Palette& palette, const Matcher& matcher,
                                         const std::array<int32_t, 3>& fade,
                                         const BlendSettings& blend, int opacity);

}  // namespace packel
