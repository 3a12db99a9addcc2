// The tint tables: the whole palette recoloured by each colour's brightness
// in red, green, blue, gray, inverted gray or a custom tint, matched in the
// colour range like the shade levels, and drawn below them.
#include <cmath>

#include "generator/generator.h"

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

void BuildTintTables() {
  const int low = settings.lowColor;
  const int high = settings.highColor;
  const uint8_t* palette = settings.palette.data();
  const MatchPalette columns = PrepareMatchPalette(palette);
  const int darkest = FindDarkestInRange(palette, low, high);
  auto match = [&](int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint8_t>(NearestInRange(red, green, blue, columns, low, high, darkest));
  };
  for (int c = 0; c < 256; c++) {
    const double luminance = TintLuminance(palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]);
    const int32_t v = Component(luminance * 255);
    if (settings.makeRed) settings.redMap[c] = match(v, 0, 0);
    if (settings.makeGreen) settings.greenMap[c] = match(0, v, 0);
    if (settings.makeBlue) settings.blueMap[c] = match(0, 0, v);
    if (settings.makeGray) settings.grayMap[c] = match(v, v, v);
    if (settings.makeInverseGray) {
      const int32_t w = Component((1 - luminance) * 255);
      settings.inverseGrayMap[c] = match(w, w, w);
    }
    if (settings.makeCustom) {
      auto tinted = [&](int32_t term) { return Component(term * (1.0 / 256) * luminance * 255); };
      settings.customMap[c] = match(tinted(settings.customRed), tinted(settings.customGreen),
                                    tinted(settings.customBlue));
    }
  }

  int line = 2 * settings.numLevels;
  auto draw = [&line](const uint8_t* table, int lines) {
    for (int k = 0; k < lines; k++) DrawTableLine(table, line++);
  };
  if (settings.makeRed) draw(settings.redMap, 16);
  if (settings.makeGreen) draw(settings.greenMap, 16);
  if (settings.makeBlue) draw(settings.blueMap, 16);
  if (settings.makeGray) draw(settings.grayMap, 16);
  if (settings.makeInverseGray) draw(settings.inverseGrayMap, TableLines(line, 199));
  if (settings.makeCustom) draw(settings.customMap, TableLines(line, 200));
}
