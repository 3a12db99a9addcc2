// Plain transcriptions of the editor's recomputation of one colormap entry,
// everything measured afresh for each entry: the reference the colour model
// is checked and measured against.
#pragma once

#include <array>
#include <cstdint>

using PlainRgb = std::array<int32_t, 3>;

struct PlainRamps {
  int levelCount;
  bool saturation, intensity;  // ramps toward white, toward black
  PlainRgb fade = {0, 0, 0};   // where the RGB ramps toward black lead
  bool perceived = false;      // matched by the OKLab measure
};

// The colour handed to the match for a colour at a level, by the HSV path or
// the RGB ramps.
PlainRgb PlainShadeTarget(PlainRgb color, const PlainRamps& ramps, int level, bool hsv);

// The entry chosen for palette colour c at a level among the usable entries:
// the first strictly nearer than twice the target's distance from black
// (from the fade colour on the RGB levels toward black), else the usable
// entry nearest that origin.
int PlainShade(const uint8_t* palette, const uint8_t* usable, const PlainRamps& ramps, int level,
               int c, bool hsv);
