// The editor's colour arithmetic: RGB and HSV, the matcher of the allowed
// palette entries, and the recomputation of one colormap entry from the
// palette by an HSV path (ComputeShade) or integer RGB ramps
// (ComputeShadeRgb).
#pragma once

#include <cstdint>

#include "match/matcher.h"

namespace tintor {

// Hue in degrees (0 <= hue < 360), or exactly -1.0 when undefined (a grey);
// saturation and value in 0..1.
struct HsvColor {
  double hue, saturation, value;
};

HsvColor RgbToHsv(Rgb rgb);
// 0 with the colour in *rgb; -1 (and *rgb untouched) for saturation 0 with a
// hue other than -1.0.
int HsvToRgb(HsvColor hsv, Rgb* rgb);

// The palette colour of an entry.
Rgb PaletteColor(int entry);
// The same, kept in editor.currentRgb as the colour last looked at.
Rgb LookAt(int entry);

// An entry within the palette's colours, neither kept nor excluded: one a
// match may choose when it is allowed.
bool MayBeChosen(int entry);

// What a recomputation matches with, made once for a run of it over which
// the palette, the entries allowed, the marks, the fade colour and the
// measure stay as they are: the matcher of the entries allowed that
// MayBeChosen, by squared RGB distance or with editor.perceived the OKLab
// measure, ties to the lowest index, taking an entry only when nearer than
// twice the target's distance from an origin; and its two origins, black
// and editor.fade.
struct ShadeMatch {
  Matcher matcher;
  MatchOrigin black;
  MatchOrigin fade;
};
// The entries editor.usableColors allows.
ShadeMatch AllowedMatch();
// Every entry of the palette, for the best match.
ShadeMatch WholePaletteMatch();

// The palette index for entry (level, colour); both set editor.currentRgb to
// the palette colour of colour. The first entry of the match at the
// smallest distance from the target when that is within the bound, else the
// entry nearest the origin. The origin is black, but for ComputeShadeRgb's
// levels toward black the fade colour.
int ComputeShade(const ShadeMatch& match, int level, int color);
int ComputeShadeRgb(const ShadeMatch& match, int level, int color);
// The colour each of them hands to the match for a colour at a level, by the
// ramp that RampLevelCount, doSaturation and doIntensity select; the RGB
// ramps toward black lead to editor.fade.
Rgb ShadeTargetHsv(Rgb color, int level);
Rgb ShadeTargetRgb(Rgb color, int level);
// The target of the RGB ramps with both ramps made, whatever doSaturation and
// doIntensity say.
Rgb BothRampsTargetRgb(Rgb color, int level);

// A fade colour other than black, the perceived measure, or entries kept or
// excluded.
bool MatchFlagsGiven();

}  // namespace tintor
