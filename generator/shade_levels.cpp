// The shade levels: every palette colour darkened toward black and washed
// out toward white in numLevels steps, each matched to the nearest palette
// entry of the range lowColor..highColor and drawn as soon as it is done.
#include "generator/generator.h"
#include "platform/platform.h"

namespace lumbrel {

int FindDarkestInRange(const uint8_t* palette, int low, int high) {
  return DarkestEntry(PrepareMatchPalette(palette), low, high, low);
}

// An entry must be nearer than the square root of 2 times the target's
// distance from black; a black target never finds one.
static constexpr int32_t kBoundFactor = 2;

int NearestInRange(int32_t red, int32_t green, int32_t blue, const MatchPalette& palette, int low,
                   int high, int fallback) {
  int32_t bound = BoundFromBlack(kBoundFactor, red, green, blue);
  return NearestEntryInRange(palette, red, green, blue, low, high, bound, fallback);
}

void DrawTableLine(const uint8_t* table, int line) {
  for (int x = 0; x < 256; x++) PutScreenByte(line * kScreenWidth + x, table[x]);
}

// Each shaded colour is near the one of the step before, so that step's
// answer (at first the colour's own entry, or the darkest) narrows the search.
void BuildShadeLevels() {
  const int n = generator.numLevels;
  const int low = generator.lowColor;
  const int high = generator.highColor;
  const uint8_t* palette = generator.palette.data();
  const SumOrder order = OrderBySum(palette, low, high);
  const int darkest = FindDarkestInRange(palette, low, high);
  int nearBlack[256], nearWhite[256];
  for (int c = 0; c < 256; c++) nearBlack[c] = nearWhite[c] = c >= low && c <= high ? c : darkest;
  auto nearest = [&](int32_t red, int32_t green, int32_t blue, int near) {
    int32_t bound = BoundFromBlack(kBoundFactor, red, green, blue);
    return NearestEntryNear(order, red, green, blue, near, bound, darkest);
  };
  int upperLine = n - 1;
  int lowerLine = n;
  for (int step = 0; step < n; step++) {
    // The shaded value of every component value at this step.
    int32_t darker[256];
    int32_t paler[256];
    for (int x = 0; x < 256; x++) {
      darker[x] = ((n - step) * x + n / 2) / n;
      paler[x] = x + ((255 - x) * step + n / 2) / n;
    }
    uint8_t* towardWhite = generator.shadeLevels[n - 1 - step];
    uint8_t* towardBlack = generator.shadeLevels[n + step];
    for (int c = 0; c < 256; c++) {
      const uint8_t* color = palette + 3 * c;
      if (generator.doIntensity) {
        nearBlack[c] = nearest(darker[color[0]], darker[color[1]], darker[color[2]], nearBlack[c]);
        towardBlack[c] = static_cast<uint8_t>(nearBlack[c]);
      }
      if (generator.doSaturation) {
        nearWhite[c] = nearest(paler[color[0]], paler[color[1]], paler[color[2]], nearWhite[c]);
        towardWhite[c] = static_cast<uint8_t>(nearWhite[c]);
      }
    }
    if (generator.doSaturation) DrawTableLine(towardWhite, upperLine--);
    if (generator.doIntensity) DrawTableLine(towardBlack, lowerLine++);
  }
}

}  // namespace lumbrel
