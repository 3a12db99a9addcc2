// The 16 palette entries in which the editor draws its own interface: for
// each fixed display colour, the nearest entry of the palette.
#pragma once

#include <cstdint>

#include "base/palette.h"
#include "match/matcher.h"

namespace tintor {

// The 16 display colours the interface is drawn in, on the 0..255 scale.
extern const uint8_t referenceColors[16][3];

// The matcher of the entries 0 to colorCount - 1 (all 256 for the
// interface) by squared RGB distance, ties to the lowest index, taking an
// entry only when nearer than 2 times the colour's squared length.
Matcher NearestColorMatcher(const Palette& palette, int colorCount = 256);
// Its nearest entry to a colour; 0 when none is within the bound (so black
// always gives 0).
int NearestColor(const Matcher& matcher, Rgb color);
// Fills editor.interfaceColors from the palette.
void ChooseInterfaceColors(const Palette& palette);

}  // namespace tintor
