// The editor's colour arithmetic: RGB and HSV, the nearest allowed entry and
// the recomputation of one colormap entry. A recomputation visits every
// entry, so the allowed entries, packed for the shared search, and the
// fallbacks among them are kept with the palette and flags they were made
// from and made again only when a compare of those bytes finds a change;
// and the HSV path of the last colour is kept, so its levels walk it once.
#include "tintor/color_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "tintor/editor_state.h"
#include "match/nearest_color.h"

namespace tintor {

// The doubles nearest to 1/255 and 1/60 (a division by a constant is
// correctly rounded).
static constexpr double kOneIn255 = 1.0 / 255.0;
static constexpr double kOneIn60 = 1.0 / 60.0;

HsvColor RgbToHsv(RgbColor rgb) {
  double r = rgb.red * kOneIn255;
  double g = rgb.green * kOneIn255;
  double b = rgb.blue * kOneIn255;
  double max = r > g ? (r > b ? r : b) : (g > b ? g : b);
  double min = r < g ? (r < b ? r : b) : (g < b ? g : b);
  HsvColor hsv;
  hsv.value = max;
  hsv.saturation = max != 0.0 ? (max - min) / max : 0.0;
  if (hsv.saturation == 0.0) {
    hsv.hue = -1.0;
    return hsv;
  }
  double d = max - min;
  if (r == max) {
    hsv.hue = (g - b) / d;
  } else if (g == max) {
    hsv.hue = 2.0 + (b - r) / d;
  } else {
    hsv.hue = 4.0 + (r - g) / d;
  }
  hsv.hue *= 60.0;
  if (hsv.hue < 0.0) hsv.hue += 360.0;
  return hsv;
}

static int32_t ToComponent(double quantity) { return static_cast<int32_t>(quantity * 255.0); }

int HsvToRgb(HsvColor hsv, RgbColor* rgb) {
  double s = hsv.saturation;
  double v = hsv.value;
  if (s == 0.0) {
    if (hsv.hue != -1.0) return -1;
    rgb->red = rgb->green = rgb->blue = ToComponent(v);
    return 0;
  }
  double h = (hsv.hue == 360.0 ? 0.0 : hsv.hue) * kOneIn60;
  int i = static_cast<int>(h);
  double f = h - i;
  double p = (1.0 - s) * v;
  double q = (1.0 - s * f) * v;
  double t = (1.0 - (1.0 - f) * s) * v;
  double red, green, blue;
  switch (i) {
    case 0: red = v, green = t, blue = p; break;
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = t; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = t, green = p, blue = v; break;
    default: red = v, green = p, blue = q; break;  // 5: every hue below 360 gives 0..5
  }
  rgb->red = ToComponent(red);
  rgb->green = ToComponent(green);
  rgb->blue = ToComponent(blue);
  return 0;
}

bool MayBeChosen(int entry) {
  return entry < editor.palette.count && !editor.marks.kept[entry] && !editor.marks.excluded[entry];
}

// The entries a match may choose, in index order, with what every match of
// a recomputation shares: with -Q their OKLab coordinates in order of
// lightness, and the fallbacks, the entries nearest black and nearest the
// fade colour. Kept with the palette, flags, fade colour and measure they
// were made from, and made again only when a compare finds a change. The
// zeroed start is the right answer for a black palette with nothing allowed
// and the plain measure, so it needs no mark of its own.
struct Candidates {
  uint8_t palette[768];
  uint8_t usable[256];
  int colors;  // the palette's colour count: entries past it are never allowed
  EntryMarks marks;
  std::array<int32_t, 3> fade;
  bool perceived;
  MatchPalette slots;
  int count;
  LabOrder lab;  // with -Q: the same entries by lightness
  // By Origin: where the bound of a match is measured from, in RGB and in
  // OKLab, and the entry nearest it, the match's fallback (0 when none).
  std::array<int32_t, 3> origin[2];
  LabColor labOrigin[2];
  int nearOrigin[2];
};
static Candidates allowed;       // the entries usableColors allows
static Candidates wholePalette;  // every colour of the palette, for the best match

static void Prepare(Candidates* c, const uint8_t* palette, const uint8_t* usable) {
  std::memcpy(c->palette, palette, sizeof c->palette);
  std::memcpy(c->usable, usable, sizeof c->usable);
  c->colors = editor.palette.count;
  c->marks = editor.marks;
  c->fade = editor.fade;
  c->perceived = editor.perceived;
  std::array<bool, 256> chosen{};
  c->count = 0;
  for (int i = 0; i < 256; i++) {
    if (!usable[i] || !MayBeChosen(i)) continue;
    chosen[i] = true;
    c->slots.red[c->count] = palette[3 * i];
    c->slots.green[c->count] = palette[3 * i + 1];
    c->slots.blue[c->count] = palette[3 * i + 2];
    c->slots.entry[c->count] = i;
    c->count++;
  }
  c->origin[0] = {0, 0, 0};
  c->origin[1] = c->fade;
  for (int o = 0; o < 2; o++) {
    const std::array<int32_t, 3>& rgb = c->origin[o];
    if (c->perceived) {
      c->labOrigin[o] = ToLab(rgb[0], rgb[1], rgb[2]);
    } else {
      c->nearOrigin[o] = NearestEntry(c->slots, rgb[0], rgb[1], rgb[2], 0, c->count - 1, 0);
    }
  }
  if (c->perceived) {
    c->lab = OrderByLightness(palette, chosen);
    for (int o = 0; o < 2; o++) c->nearOrigin[o] = NearestLabEntry(c->lab, c->labOrigin[o], 0);
  }
}

static const Candidates& CandidatesIn(Candidates* c, const uint8_t* palette,
                                      const uint8_t* usable) {
  if (std::memcmp(c->palette, palette, sizeof c->palette) != 0 ||
      std::memcmp(c->usable, usable, sizeof c->usable) != 0 || c->colors != editor.palette.count ||
      std::memcmp(&c->marks, &editor.marks, sizeof c->marks) != 0 || c->fade != editor.fade ||
      c->perceived != editor.perceived)
    Prepare(c, palette, usable);
  return *c;
}

// While held, the candidates are checked once for a whole recomputation,
// not for every entry of it.
static bool candidatesHeld = false;

static const Candidates& Allowed() {
  if (candidatesHeld) return allowed;
  return CandidatesIn(&allowed, editor.palette.colors.data(), editor.usableColors.data());
}

CandidatesHeld::CandidatesHeld() {
  Allowed();
  candidatesHeld = true;
}

CandidatesHeld::~CandidatesHeld() { candidatesHeld = false; }

// Where a match measures its bound from: black, or the fade colour on the
// levels G sends toward black.
enum class Origin { kBlack, kFade };

// An entry is taken only when nearer than twice the target's distance from
// the origin.
static constexpr int32_t kBoundFactor = 4;

// Components within 0..255 are looked up; a target past 255 (the first
// levels of an odd count's black half) is worked out.
static LabColor LabOf(RgbColor target) {
  auto within = [](int32_t x) { return x >= 0 && x <= 255; };
  if (within(target.red) && within(target.green) && within(target.blue))
    return ToLab(target.red, target.green, target.blue);
  return ToLabOfFraction(target.red, target.green, target.blue);
}

// The first candidate at the smallest distance from the target when that is
// below the bound, by squared RGB distance or with -Q by the OKLab measure;
// else the candidate nearest the origin.
static int Match(const Candidates& c, RgbColor target, Origin from) {
  const int o = static_cast<int>(from);
  const int fallback = c.nearOrigin[o];
  if (c.count == 0) return fallback;
  if (c.perceived) {
    const LabColor lab = LabOf(target);
    return NearestLabEntry(c.lab, lab, kBoundFactor * LabMeasure(lab, c.labOrigin[o]), fallback);
  }
  const std::array<int32_t, 3>& origin = c.origin[o];
  int32_t bound = BoundFrom(kBoundFactor, target.red, target.green, target.blue, origin[0],
                            origin[1], origin[2]);
  return NearestEntryInRange(c.slots, target.red, target.green, target.blue, 0, c.count - 1, bound,
                             fallback);
}

int NearestAllowedColor(int32_t red, int32_t green, int32_t blue, const uint8_t* palette,
                        int fallback) {
  const Candidates& c = CandidatesIn(&allowed, palette, editor.usableColors.data());
  if (c.count == 0) return fallback;
  int32_t bound = BoundFromBlack(kBoundFactor, red, green, blue);
  return NearestEntryInRange(c.slots, red, green, blue, 0, c.count - 1, bound, fallback);
}

int FindDarkestAllowed() {
  const Candidates& c = Allowed();
  return DarkestEntry(c.slots, 0, c.count - 1, 0);
}

// Which way a level runs, its steps k and its divisions D. A single level
// with both ramps has no half to divide by: it runs toward black over the
// one level, so it is the colour itself.
struct Ramp {
  bool towardWhite;
  int steps;
  int divisions;
};

static Ramp SelectRamp(int level, bool towardWhite, bool towardBlack) {
  int count = RampLevelCount();
  int half = count / 2;
  if (towardWhite && towardBlack && half > 0) {
    if (level < half) return {true, half - level, half};
    return {false, level - half, half};
  }
  if (towardWhite && !towardBlack) return {true, count - level, count};
  return {false, level, count};
}

// The three paths through HSV space. Toward white: up to full value, then
// out of saturation. A grey toward black (any other colour has a saturation
// of at least 1/255): its value falls alone. Any other colour toward black:
// up to full saturation, then down in value.
enum class Path { kTowardWhite, kGreyTowardBlack, kTowardBlack };

static void TakeStep(Path path, double step, HsvColor* hsv) {
  double& s = hsv->saturation;
  double& v = hsv->value;
  switch (path) {
    case Path::kTowardWhite:
      v += step;
      if (v > 1.0) {
        s -= v - 1.0;
        v = 1.0;
      }
      if (s < 0.0) s = 0.0;
      break;
    case Path::kGreyTowardBlack: v -= step; break;
    case Path::kTowardBlack:
      s += step;
      if (s > 1.0) {
        v -= s - 1.0;
        s = 1.0;
      }
      break;
  }
}

// The levels of one colour take 0 to D steps along the same path, so the
// path of the last colour is kept with every point on it walked so far, and
// each level takes its point: the same sums in the same order as walking
// from the start for every level.
struct PathWalk {
  RgbColor source;
  bool towardWhite;
  int divisions;
  Path path;
  double step;
  std::vector<HsvColor> points;  // points[k]: after k steps
};
static PathWalk walk = {{-1, -1, -1}, false, 0, Path::kTowardBlack, 0.0, {}};

static const PathWalk& WalkTo(RgbColor color, const Ramp& ramp) {
  if (color.red != walk.source.red || color.green != walk.source.green ||
      color.blue != walk.source.blue || ramp.towardWhite != walk.towardWhite ||
      ramp.divisions != walk.divisions) {
    HsvColor start = RgbToHsv(color);
    walk.source = color;
    walk.towardWhite = ramp.towardWhite;
    walk.divisions = ramp.divisions;
    if (ramp.towardWhite) {
      walk.path = Path::kTowardWhite;
      walk.step = ((1.0 - start.value) + start.saturation) / ramp.divisions;
    } else if (start.saturation < 0.0039) {
      walk.path = Path::kGreyTowardBlack;
      start.hue = -1.0;
      walk.step = start.value / ramp.divisions;
    } else {
      walk.path = Path::kTowardBlack;
      walk.step = ((1.0 - start.saturation) + start.value) / ramp.divisions;
    }
    walk.points.assign(1, start);
  }
  while (static_cast<int>(walk.points.size()) <= ramp.steps) {
    HsvColor next = walk.points.back();
    TakeStep(walk.path, walk.step, &next);
    walk.points.push_back(next);
  }
  return walk;
}

RgbColor ShadeTargetHsv(RgbColor color, int level) {
  Ramp ramp = SelectRamp(level, editor.doSaturation, editor.doIntensity);
  const PathWalk& path = WalkTo(color, ramp);
  HsvColor hsv = path.points[ramp.steps];
  if (path.path == Path::kTowardWhite) {
    if (hsv.saturation == 0.0) hsv.hue = -1.0;
  } else if (hsv.value < 0.0) {
    hsv.value = 0.0;
  }
  RgbColor target = {0, 0, 0};
  HsvToRgb(hsv, &target);  // the path never leaves a hue on a saturation of 0
  return target;
}

// Toward black the factor is the levels left over D, not (D - k) / D: with an
// odd count the first level of the black half comes out brighter than the
// colour. The k steps toward black add k times the fade colour's term, which
// for black is the plain ramp. The rounding term of both ramps, levels / 4,
// is D / 2. Made inline in each caller: a call of its own costs the RGB
// recomputation a fifth of its time.
__attribute__((always_inline)) static inline RgbColor RampTarget(RgbColor color, int level,
                                                                 const Ramp& ramp) {
  int32_t left = RampLevelCount() - level;
  auto shade = [&ramp, left](int32_t x, int32_t fade) {
    if (ramp.towardWhite) return x + ((255 - x) * ramp.steps + ramp.divisions / 2) / ramp.divisions;
    return (left * x + ramp.steps * fade + ramp.divisions / 2) / ramp.divisions;
  };
  const std::array<int32_t, 3>& fade = editor.fade;
  return {shade(color.red, fade[0]), shade(color.green, fade[1]), shade(color.blue, fade[2])};
}

RgbColor ShadeTargetRgb(RgbColor color, int level) {
  return RampTarget(color, level, SelectRamp(level, editor.doSaturation, editor.doIntensity));
}

RgbColor BothRampsTargetRgb(RgbColor color, int level) {
  return RampTarget(color, level, SelectRamp(level, true, true));
}

RgbColor PaletteColor(int entry) {
  const uint8_t* p = editor.palette.Color(entry);
  return {p[0], p[1], p[2]};
}

RgbColor LookAt(int entry) { return editor.currentRgb = PaletteColor(entry); }

int ComputeShade(int level, int color) {
  return Match(Allowed(), ShadeTargetHsv(LookAt(color), level), Origin::kBlack);
}

// The levels toward black are matched from the fade colour, those toward
// white from black.
static int ShadeRgbAmong(const Candidates& candidates, int level, int color) {
  Ramp ramp = SelectRamp(level, editor.doSaturation, editor.doIntensity);
  RgbColor target = RampTarget(LookAt(color), level, ramp);
  return Match(candidates, target, ramp.towardWhite ? Origin::kBlack : Origin::kFade);
}

int ComputeShadeRgb(int level, int color) { return ShadeRgbAmong(Allowed(), level, color); }

bool MatchFlagsGiven() {
  auto any = [](const std::array<bool, 256>& flags) {
    return std::find(flags.begin(), flags.end(), true) != flags.end();
  };
  return editor.fade != std::array<int32_t, 3>{0, 0, 0} || editor.perceived ||
         any(editor.marks.kept) || any(editor.marks.excluded);
}

int ComputeShadeRgbOverPalette(int level, int color) {
  static const std::vector<uint8_t> everyEntry(256, 1);
  return ShadeRgbAmong(CandidatesIn(&wholePalette, editor.palette.colors.data(), everyEntry.data()), level,
                       color);
}

}  // namespace tintor
