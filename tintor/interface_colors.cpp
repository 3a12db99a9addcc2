// The 16 palette entries in which the editor draws its own interface: for
// each fixed display colour, the nearest entry of the palette.
#include "tintor/interface_colors.h"

#include "tintor/editor_state.h"

namespace tintor {

const uint8_t referenceColors[16][3] = {
    {0, 0, 0},        // black
    {0, 0, 171},      // blue
    {0, 171, 0},      // green
    {0, 171, 171},    // cyan
    {171, 0, 0},      // red
    {171, 0, 171},    // magenta
    {171, 87, 0},     // brown
    {171, 171, 171},  // light grey
    {87, 87, 87},     // dark grey
    {87, 87, 255},    // light blue
    {87, 255, 87},    // light green
    {87, 255, 255},   // light cyan
    {255, 87, 87},    // light red
    {255, 87, 255},   // light magenta
    {255, 255, 87},   // yellow
    {255, 255, 255},  // white
};

Matcher NearestColorMatcher(const Palette& palette, int colorCount) {
  return Matcher(palette, EntriesFromTo(0, colorCount - 1), {Measure::kRgb, Ties::kLowestIndex, 2});
}

int NearestColor(const Matcher& matcher, Rgb color) {
  // Bounded from black, but with entry 0 for an answer when none is within
  // the bound, not the entry nearest black.
  MatchOrigin black = matcher.From({0, 0, 0});
  black.nearest = 0;
  return matcher.NearestWithin(color, black);
}

void ChooseInterfaceColors(const Palette& palette) {
  const Matcher matcher = NearestColorMatcher(palette);
  for (int i = 0; i < 16; i++) {
    const uint8_t* color = referenceColors[i];
    editor.interfaceColors[i] =
        static_cast<uint8_t>(NearestColor(matcher, {color[0], color[1], color[2]}));
  }
}

}  // namespace tintor
