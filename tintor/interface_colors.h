// The 16 palette entries in which the editor draws its own interface: for
// each fixed display colour, the nearest entry of the palette.
#pragma once

#include <cstdint>

#include "base/palette.h"

namespace tintor {

// The 16 display colours the interface is drawn in, on the 0..255 scale.
extern const uint8_t referenceColors[16][3];

// The nearest of the entries 0 to colorCount - 1 (all 256 for the
// interface), below twice the colour's squared length; 0 when none is (so
// black always gives 0).
int NearestColor(int red, int green, int blue, const uint8_t* palette, int colorCount = 256);
// Fills editor.interfaceColors from the palette.
void ChooseInterfaceColors(const Palette& palette);

}  // namespace tintor
