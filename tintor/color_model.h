// The editor's colour arithmetic: RGB and HSV, the nearest allowed palette
// entry, and the recomputation of one colormap entry from the palette by an
// HSV path (ComputeShade) or integer RGB ramps (ComputeShadeRgb).
#pragma once

#include <cstdint>

namespace tintor {

struct RgbColor {
  int32_t red, green, blue;
};

// Hue in degrees (0 <= hue < 360), or exactly -1.0 when undefined (a grey);
// saturation and value in 0..1.
struct HsvColor {
  double hue, saturation, value;
};

HsvColor RgbToHsv(RgbColor rgb);
// 0 with the colour in *rgb; -1 (and *rgb untouched) for saturation 0 with a
// hue other than -1.0.
int HsvToRgb(HsvColor hsv, RgbColor* rgb);

// The nearest entry by squared RGB distance among those editor.usableColors
// allows that may be chosen (MayBeChosen), below four times the target's
// squared length; the fallback when none is. Target components lie within
// -1024..1024, as the shared search takes them.
int NearestAllowedColor(int32_t red, int32_t green, int32_t blue, const uint8_t* palette,
                        int fallback);
// The allowed entry that may be chosen with the smallest squared length
// (lowest index on ties); 0 when there is none.
int FindDarkestAllowed();

// The palette colour of an entry.
RgbColor PaletteColor(int entry);
// The same, kept in editor.currentRgb as the colour last looked at.
RgbColor LookAt(int entry);

// The palette index for entry (level, colour); both set editor.currentRgb to
// the palette colour of colour. The match takes the first allowed entry at
// the smallest distance from the target when that is below twice the
// target's distance from an origin, else the allowed entry nearest the
// origin; distances are squared RGB, or with editor.perceived the OKLab
// measure. The origin is black, but for ComputeShadeRgb's levels toward
// black editor.fade. Only entries allowed that MayBeChosen are candidates.
int ComputeShade(int level, int color);
int ComputeShadeRgb(int level, int color);
// For its lifetime ComputeShade and ComputeShadeRgb take the candidates as
// they stood when it was made: for a run of them over which the palette,
// usableColors, the marks, the fade colour and the measure stay as they are.
struct CandidatesHeld {
  CandidatesHeld();
  ~CandidatesHeld();
  CandidatesHeld(const CandidatesHeld&) = delete;
  CandidatesHeld& operator=(const CandidatesHeld&) = delete;
};
// The colour each of them hands to the match for a colour at a level, by the
// ramp that RampLevelCount, doSaturation and doIntensity select; the RGB
// ramps toward black lead to editor.fade.
RgbColor ShadeTargetHsv(RgbColor color, int level);
RgbColor ShadeTargetRgb(RgbColor color, int level);
// The target of the RGB ramps with both ramps made, whatever doSaturation and
// doIntensity say.
RgbColor BothRampsTargetRgb(RgbColor color, int level);

// An entry within the palette's colours, neither kept nor excluded: one a
// match may choose when it is allowed.
bool MayBeChosen(int entry);

// A fade colour other than black, the perceived measure, or entries kept or
// excluded.
bool MatchFlagsGiven();
// What ComputeShadeRgb gives with every entry of the palette allowed.
int ComputeShadeRgbOverPalette(int level, int color);

}  // namespace tintor
