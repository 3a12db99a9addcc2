// The light levels, and the files and picture made of them.
#include "packel/light_levels.h"

namespace packel {

// Fills rows of light levels by fading each palette colour and asking the matcher for the nearest
// entry, then wraps them in one of two layouts. The colormap adds the fullbright count as its last
// byte; the picture puts the transposed blend table below the levels.
void BuildLightLevels(const Palette& palette, const Matcher& matcher,
                      const std::array<int32_t, 3>& fade, int fullbrights, uint8_t* rows) {
  // 32 fullbrights start at entry 224; with 0 this is 256, which no entry reaches.
  const int firstFullbright = 256 - fullbrights;
  for (int r = 0; r < kLightLevels; r++) {
    for (int e = 0; e < 256; e++) {
      // These skip the matcher, so they keep their index even where another entry has the same
      // colour.
      if (r == 0 || e >= firstFullbright) {
        rows[r * 256 + e] = static_cast<uint8_t>(e);
        continue;
      }
      const uint8_t* p = palette.Color(e);
      const Rgb level = {LevelTerm(p[0], fade[0], r), LevelTerm(p[1], fade[1], r),
                         LevelTerm(p[2], fade[2], r)};
      rows[r * 256 + e] = static_cast<uint8_t>(matcher.Nearest(level, 0));
    }
  }
}

std::vector<uint8_t> ColormapBytes(const Palette& palette, const Matcher& matcher,
                                   const std::array<int32_t, 3>& fade, int fullbrights) {
  std::vector<uint8_t> file(kColormapBytes);
  BuildLightLevels(palette, matcher, fade, fullbrights, file.data());
  file[kColormapBytes - 1] = static_cast<uint8_t>(fullbrights);
  return file;
}

std::vector<uint8_t> LightAndBlendPixels(const Palette& palette, const Matcher& matcher,
                                         const std::array<int32_t, 3>& fade,
                                         const BlendSettings& blend, int opacity) {
  std::vector<uint8_t> pixels(kPictureWidth * kPictureHeight);
  BuildLightLevels(palette, matcher, fade, 0, pixels.data());
  std::vector<uint8_t> table(kBlendTableBytes);
  BuildBlendTable(blend, opacity, table.data());
  uint8_t* rows = pixels.data() + kLightLevels * kPictureWidth;
  for (int x = 0; x < 256; x++) {
    // For x 3 and y 5, pixel 773 takes table entry 1283.
    for (int y = 0; y < 256; y++) rows[x << 8 | y] = table[y << 8 | x];
  }
  return pixels;
}

}  // namespace packel
