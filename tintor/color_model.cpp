// The editor's colour arithmetic: RGB and HSV, the matcher of the allowed
// entries and the recomputation of one colormap entry. A recomputation
// makes its matcher once and passes it to every entry it computes; the HSV
// path of the last colour is kept, so its levels walk it once.
#include "tintor/color_model.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "tintor/editor_state.h"

namespace tintor {

// The doubles nearest to 1/255 and 1/60 (a division by a constant is
// correctly rounded).
static constexpr double kOneIn255 = 1.0 / 255.0;
static constexpr double kOneIn60 = 1.0 / 60.0;

HsvColor RgbToHsv(Rgb rgb) {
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

int HsvToRgb(HsvColor hsv, Rgb* rgb) {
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

// An entry is taken only when nearer than twice the target's distance from
// the origin: the squared distances compare against four times.
static constexpr int32_t kBoundFactor = 4;

static ShadeMatch MatchAmong(const std::array<bool, 256>& usable) {
  std::array<bool, 256> allowed;
  for (int i = 0; i < 256; i++) allowed[i] = usable[i] && MayBeChosen(i);
  const MatchRule rule{editor.perceived ? Measure::kPerceived : Measure::kRgb, Ties::kLowestIndex,
                       kBoundFactor};
  Matcher matcher(editor.palette, allowed, rule);
  const std::array<int32_t, 3>& fade = editor.fade;
  const MatchOrigin black = matcher.From({0, 0, 0});
  const MatchOrigin toward = matcher.From({fade[0], fade[1], fade[2]});
  return {std::move(matcher), black, toward};
}

ShadeMatch AllowedMatch() {
  std::array<bool, 256> usable;
  for (int i = 0; i < 256; i++) usable[i] = editor.usableColors[i] != 0;
  return MatchAmong(usable);
}

ShadeMatch WholePaletteMatch() {
  std::array<bool, 256> every;
  every.fill(true);
  return MatchAmong(every);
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
  Rgb source;
  bool towardWhite;
  int divisions;
  Path path;
  double step;
  std::vector<HsvColor> points;  // points[k]: after k steps
};
static PathWalk walk = {{-1, -1, -1}, false, 0, Path::kTowardBlack, 0.0, {}};

static const PathWalk& WalkTo(Rgb color, const Ramp& ramp) {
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

Rgb ShadeTargetHsv(Rgb color, int level) {
  Ramp ramp = SelectRamp(level, editor.doSaturation, editor.doIntensity);
  const PathWalk& path = WalkTo(color, ramp);
  HsvColor hsv = path.points[ramp.steps];
  if (path.path == Path::kTowardWhite) {
    if (hsv.saturation == 0.0) hsv.hue = -1.0;
  } else if (hsv.value < 0.0) {
    hsv.value = 0.0;
  }
  Rgb target = {0, 0, 0};
  HsvToRgb(hsv, &target);  // the path never leaves a hue on a saturation of 0
  return target;
}

// Toward black the factor is the levels left over D, not (D - k) / D: with an
// odd count the first level of the black half comes out brighter than the
// colour. The k steps toward black add k times the fade colour's term, which
// for black is the plain ramp. The rounding term of both ramps, levels / 4,
// is D / 2. Made inline in each caller: a call of its own costs the RGB
// recomputation a fifth of its time.
__attribute__((always_inline)) static inline Rgb RampTarget(Rgb color, int level,
                                                            const Ramp& ramp) {
  int32_t left = RampLevelCount() - level;
  auto shade = [&ramp, left](int32_t x, int32_t fade) {
    if (ramp.towardWhite) return x + ((255 - x) * ramp.steps + ramp.divisions / 2) / ramp.divisions;
    return (left * x + ramp.steps * fade + ramp.divisions / 2) / ramp.divisions;
  };
  const std::array<int32_t, 3>& fade = editor.fade;
  return {shade(color.red, fade[0]), shade(color.green, fade[1]), shade(color.blue, fade[2])};
}

Rgb ShadeTargetRgb(Rgb color, int level) {
  return RampTarget(color, level, SelectRamp(level, editor.doSaturation, editor.doIntensity));
}

Rgb BothRampsTargetRgb(Rgb color, int level) {
  return RampTarget(color, level, SelectRamp(level, true, true));
}

Rgb PaletteColor(int entry) {
  const uint8_t* p = editor.palette.Color(entry);
  return {p[0], p[1], p[2]};
}

Rgb LookAt(int entry) { return editor.currentRgb = PaletteColor(entry); }

int ComputeShade(const ShadeMatch& match, int level, int color) {
  return match.matcher.NearestWithin(ShadeTargetHsv(LookAt(color), level), match.black);
}

// The levels toward black are matched from the fade colour, those toward
// white from black.
int ComputeShadeRgb(const ShadeMatch& match, int level, int color) {
  Ramp ramp = SelectRamp(level, editor.doSaturation, editor.doIntensity);
  Rgb target = RampTarget(LookAt(color), level, ramp);
  return match.matcher.NearestWithin(target, ramp.towardWhite ? match.black : match.fade);
}

bool MatchFlagsGiven() {
  auto any = [](const std::array<bool, 256>& flags) {
    return std::find(flags.begin(), flags.end(), true) != flags.end();
  };
  return editor.fade != std::array<int32_t, 3>{0, 0, 0} || editor.perceived ||
         any(editor.marks.kept) || any(editor.marks.excluded);
}

}  // namespace tintor
