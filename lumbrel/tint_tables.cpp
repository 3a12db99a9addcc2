// The tint tables: the whole palette recoloured by each colour's brightness
// in red, green, blue, gray, inverted gray or a custom tint, matched to the
// choosable entries like the shade levels (a kept entry stays itself), and
// drawn below them.
#include <cmath>

#include "lumbrel/lumbrel.h"

namespace lumbrel {

// Brightness by the BT.601 luma weights on a 1/256 scale, in 32-bit floats
// where the tool keeps them: 0 for black to 255/256 for white.
float TintLuminance(uint8_t red, uint8_t green, uint8_t blue) {
  float r = static_cast<float>(red * (1.0 / 256));
  float g = static_cast<float>(green * (1.0 / 256));
  float b = static_cast<float>(blue * (1.0 / 256));
  return static_cast<float>((double{r} * 0.299 + double{g} * 0.587) + double{b} * 0.114);
}

// A floating-point value truncated toward zero and kept to its low 8 bits.
static int32_t Component(double value) {
  return static_cast<int32_t>(static_cast<uint8_t>(static_cast<int64_t>(std::trunc(value))));
}

// Lines a table takes at a starting line: 16, or for the inverted gray and
// custom tables what is left above line 199 (inverted gray) or through it.
static int TableLines(int start, int lastLine) { return start <= 183 ? 16 : lastLine - start; }

TintTables BuildTintTables(const LumbrelSettings& settings, const Palette& palette,
                           const std::array<bool, 256>& choosable) {
  TintTables tables;
  const Matcher nearest(palette, choosable, TableRule(settings.perceived));
  const MatchOrigin black = nearest.From({0, 0, 0});
  auto match = [&](int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint8_t>(nearest.NearestWithin({red, green, blue}, black, black.nearest));
  };
  for (int c = 0; c < 256; c++) {
    if (settings.kept[c]) {
      for (uint8_t* map : {tables.redMap, tables.greenMap, tables.blueMap, tables.grayMap,
                           tables.inverseGrayMap, tables.customMap}) {
        map[c] = static_cast<uint8_t>(c);
      }
      continue;
    }
    const uint8_t* color = palette.Color(c);
    const double luminance = TintLuminance(color[0], color[1], color[2]);
    const int32_t v = Component(luminance * 255);
    if (settings.makeRed) tables.redMap[c] = match(v, 0, 0);
    if (settings.makeGreen) tables.greenMap[c] = match(0, v, 0);
    if (settings.makeBlue) tables.blueMap[c] = match(0, 0, v);
    if (settings.makeGray) tables.grayMap[c] = match(v, v, v);
    if (settings.makeInverseGray) {
      const int32_t w = Component((1 - luminance) * 255);
      tables.inverseGrayMap[c] = match(w, w, w);
    }
    if (settings.makeCustom) {
      auto tinted = [&](int32_t term) { return Component(term * (1.0 / 256) * luminance * 255); };
      tables.customMap[c] = match(tinted(settings.customRed), tinted(settings.customGreen),
                                  tinted(settings.customBlue));
    }
  }
  return tables;
}

void DrawTintTables(const LumbrelSettings& settings, const TintTables& tables) {
  int line = 2 * settings.numLevels;
  auto draw = [&line](const uint8_t* table, int lines) {
    for (int k = 0; k < lines; k++) DrawTableLine(table, line++);
  };
  if (settings.makeRed) draw(tables.redMap, 16);
  if (settings.makeGreen) draw(tables.greenMap, 16);
  if (settings.makeBlue) draw(tables.blueMap, 16);
  if (settings.makeGray) draw(tables.grayMap, 16);
  if (settings.makeInverseGray) draw(tables.inverseGrayMap, TableLines(line, 199));
  if (settings.makeCustom) draw(tables.customMap, TableLines(line, 200));
}

}  // namespace lumbrel
