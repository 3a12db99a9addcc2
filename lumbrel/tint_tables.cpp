// The tint tables: the whole palette recoloured by each colour's brightness
// in red, green, blue, gray, inverted gray or a custom tint, matched to the
// choosable entries like the shade levels (a kept entry stays itself), and
// drawn below them.
#include <cmath>
#include <memory>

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

void BuildTintTables() {
  const uint8_t* palette = generator.palette.data();
  const auto nearest =
      std::make_unique<RangeMatch>(std::array<int32_t, 3>{0, 0, 0}, generator.perceived);
  auto match = [&](int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint8_t>((*nearest)(red, green, blue, nearest->Fallback()));
  };
  for (int c = 0; c < 256; c++) {
    if (generator.kept[c]) {
      for (uint8_t* map : {generator.redMap, generator.greenMap, generator.blueMap,
                           generator.grayMap, generator.inverseGrayMap, generator.customMap}) {
        map[c] = static_cast<uint8_t>(c);
      }
      continue;
    }
    const double luminance = TintLuminance(palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]);
    const int32_t v = Component(luminance * 255);
    if (generator.makeRed) generator.redMap[c] = match(v, 0, 0);
    if (generator.makeGreen) generator.greenMap[c] = match(0, v, 0);
    if (generator.makeBlue) generator.blueMap[c] = match(0, 0, v);
    if (generator.makeGray) generator.grayMap[c] = match(v, v, v);
    if (generator.makeInverseGray) {
      const int32_t w = Component((1 - luminance) * 255);
      generator.inverseGrayMap[c] = match(w, w, w);
    }
    if (generator.makeCustom) {
      auto tinted = [&](int32_t term) { return Component(term * (1.0 / 256) * luminance * 255); };
      generator.customMap[c] = match(tinted(generator.customRed), tinted(generator.customGreen),
                                     tinted(generator.customBlue));
    }
  }

  int line = 2 * generator.numLevels;
  auto draw = [&line](const uint8_t* table, int lines) {
    for (int k = 0; k < lines; k++) DrawTableLine(table, line++);
  };
  if (generator.makeRed) draw(generator.redMap, 16);
  if (generator.makeGreen) draw(generator.greenMap, 16);
  if (generator.makeBlue) draw(generator.blueMap, 16);
  if (generator.makeGray) draw(generator.grayMap, 16);
  if (generator.makeInverseGray) draw(generator.inverseGrayMap, TableLines(line, 199));
  if (generator.makeCustom) draw(generator.customMap, TableLines(line, 200));
}

}  // namespace lumbrel
