// Blend tables by the rule itself.
#include "tests/plain_blend.h"

#include <algorithm>

#include "match/nearest_color.h"

namespace {

// Fills a 256 by 256 blend table by brute force. PlainBlendTable turns the opacity into a weight
// out of 4096, has Blend mix each channel of a background and foreground pair, then tries the
// allowed palette entries and stores the nearest one's index. Blended channels stay scaled by 4096
// throughout, so nothing is rounded before matching.
constexpr int64_t kOne = 4096;

// One channel of the blended colour, times 4096.
int64_t Blend(BlendMode mode, int64_t foreground, int64_t background, int64_t w1) {
  switch (mode) {
    case BlendMode::kAdditive: return std::min(background * kOne + foreground * w1, 255 * kOne);
    case BlendMode::kSubtractive: return std::max(background * kOne - foreground * w1, int64_t{0});
    case BlendMode::kBlend: break;
  }
  return foreground * w1 + background * (kOne - w1);
}

}  // namespace

Palette PaletteOf(const uint8_t* colors) {
  Palette palette;
  std::copy_n(colors, kPaletteBytes, palette.colors.begin());
  return palette;
}

void PlainBlendTable(const BlendSettings& settings, int opacity, uint8_t* table) {
  const uint8_t* palette = settings.palette.colors.data();
  // Opacity is a percentage and the division truncates: 50 gives 2048, 33 gives 1351.
  const int64_t w1 = opacity * kOne / 100;
  for (int background = 0; background < 256; background++) {
    for (int foreground = 0; foreground < 256; foreground++) {
      int64_t t[3];
      for (int k = 0; k < 3; k++) {
        t[k] = Blend(settings.mode, palette[3 * foreground + k], palette[3 * background + k], w1);
      }
      // Converted only when measured by: the default mode's loop is integers alone.
      const LabColor target =
          settings.perceived
              ? ToLabOfFraction(t[0] / double(kOne), t[1] / double(kOne), t[2] / double(kOne))
              : LabColor{};
      int best = -1;
      double bestPerceived = 0;
      int64_t bestError = 0;
      for (int c = 0; c < 256; c++) {
        if (!settings.allowed[c]) continue;
        const int64_t cr = palette[3 * c], cg = palette[3 * c + 1], cb = palette[3 * c + 2];
        if (settings.perceived) {
          const double measure =
              LabMeasure(ToLab(palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]), target);
          // The <= lets a later entry replace an equal one, so the highest index wins ties here
          // and in the integer branch.
          if (best < 0 || measure <= bestPerceived) best = c, bestPerceived = measure;
        } else {
          // Squared distance to t / 4096, scaled by 2048 and without the target's own square,
          // which is the same for all entries and cannot change their order. It can be negative,
          // hence the test of best < 0 for the first candidate.
          int64_t error =
              ((cr * cr + cg * cg + cb * cb) << 11) - (cr * t[0] + cg * t[1] + cb * t[2]);
          if (best < 0 || error <= bestError) best = c, bestError = error;
        }
      }
      table[background * 256 + foreground] = static_cast<uint8_t>(best);
    }
  }
}
