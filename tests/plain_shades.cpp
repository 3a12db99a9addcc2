// Plain transcriptions of the editor's recomputation of one entry.
#include "tests/plain_shades.h"

#include <cmath>

#include "tests/plain_tables.h"

namespace {

// Hue in degrees, or -1 for a colour without one; saturation and value from 0 to 1.
struct Hsv {
  double h, s, v;
};

Hsv ToHsv(PlainRgb c) {
  double r = c[0] * (1.0 / 255.0), g = c[1] * (1.0 / 255.0), b = c[2] * (1.0 / 255.0);
  double max, min;
  if (r > g)
    max = r > b ? r : b;
  else
    max = g > b ? g : b;
  if (r < g)
    min = r < b ? r : b;
  else
    min = g < b ? g : b;
  Hsv out = {0, max == 0 ? 0 : (max - min) / max, max};
  // Greys leave here, before the division by d, which is 0 for them.
  if (out.s == 0) return {-1.0, 0, max};
  double d = max - min;
  if (r == max)
    out.h = (g - b) / d;
  else if (g == max)
    out.h = 2.0 + (b - r) / d;
  else
    out.h = 4.0 + (r - g) / d;
  // The hue so far counts sixths of the circle: pure green is 2, hence 120 degrees.
  out.h = out.h * 60.0;
  if (out.h < 0) out.h = out.h + 360.0;
  return out;
}

PlainRgb ToRgb(Hsv c) {
  // Greys never reach the sector lookup, so a hue of -1 cannot become an index.
  if (c.s == 0) {
    int32_t grey = static_cast<int32_t>(c.v * 255);
    return {grey, grey, grey};
  }
  double h = c.h == 360.0 ? 0 : c.h;
  h = h * (1.0 / 60.0);
  int i = static_cast<int>(h);
  double f = h - i;
  double p = (1 - c.s) * c.v, q = (1 - c.s * f) * c.v, t = (1 - (1 - f) * c.s) * c.v;
  double rgb[6][3] = {{c.v, t, p}, {q, c.v, p}, {p, c.v, t}, {p, q, c.v}, {t, p, c.v}, {c.v, p, q}};
  // The cast cuts the fraction off and does not round: 0.5 * 255 gives 127.
  return {static_cast<int32_t>(rgb[i][0] * 255), static_cast<int32_t>(rgb[i][1] * 255),
          static_cast<int32_t>(rgb[i][2] * 255)};
}

// The way from the colour to one end: k steps out of d, toward white or black. With both set, each
// half of the levels has its own direction.
struct PlainRamp {
  bool both, white;
  int k, d;
};

PlainRamp RampOf(const PlainRamps& ramps, int level) {
  int n = ramps.levelCount;
  int half = n / 2;
  bool both = ramps.saturation && ramps.intensity && half > 0;  // one level: toward black
  // With 64 levels, level 0 is 32 of 32 steps toward white, level 32 is the colour itself and
  // level 63 is 31 of 32 steps toward black.
  if (both && level < half) return {true, true, half - level, half};
  if (both) return {true, false, level - half, half};
  if (ramps.saturation && !ramps.intensity) return {false, true, n - level, n};
  return {false, false, level, n};
}

}  // namespace

PlainRgb PlainShadeTarget(PlainRgb color, const PlainRamps& ramps, int level, bool hsv) {
  int n = ramps.levelCount;
  int half = n / 2;
  const PlainRamp ramp = RampOf(ramps, level);
  const bool white = ramp.white;
  const int k = ramp.k, d = ramp.d;
  if (!hsv) {
    PlainRgb out;
    for (int i = 0; i < 3; i++) {
      int32_t x = color[i], f = ramps.fade[i];
      // Adding half the divisor before dividing rounds to nearest. For 64 levels, level 48, x =
      // 200 and f = 0: (16 * 200 + 16) / 32 = 100.
      if (ramp.both && !white)
        out[i] = ((n - level) * x + (level - half) * f + n / 4) / half;
      else if (ramp.both)
        out[i] = x + ((255 - x) * (half - level) + half / 2) / half;
      else if (!white)
        out[i] = ((n - level) * x + level * f + n / 2) / n;
      else
        out[i] = x + ((255 - x) * (n - level) + n / 2) / n;
    }
    return out;
  }
  Hsv c = ToHsv(color);
  if (!white && c.s < 0.0039) {
    c.h = -1.0;
    double step = c.v / d;
    // Taken off step by step, because k * step in one go can round differently and the cut to
    // whole numbers may then give another channel value.
    for (int i = 0; i < k; i++) c.v = c.v - step;
    if (c.v < 0) c.v = 0;
  } else if (!white) {
    // Saturation fills up to 1 first, and what exceeds it comes off the value, so d steps cover
    // both distances and end at black.
    double step = ((1 - c.s) + c.v) / d;
    for (int i = 0; i < k; i++) {
      c.s = c.s + step;
      if (c.s > 1) {
        c.v = c.v - (c.s - 1);
        c.s = 1;
      }
    }
    if (c.v < 0) c.v = 0;
  } else {
    // The mirror image: value rises to 1, then the excess lowers the saturation until white.
    double step = ((1 - c.v) + c.s) / d;
    for (int i = 0; i < k; i++) {
      c.v = c.v + step;
      if (c.v > 1) {
        c.s = c.s - (c.v - 1);
        c.v = 1;
      }
      if (c.s < 0) c.s = 0;
    }
    if (c.s == 0) c.h = -1.0;
  }
  return ToRgb(c);
}

static int32_t SquaredDistance(PlainRgb x, const uint8_t* y) {
  return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
         (x[2] - y[2]) * (x[2] - y[2]);
}

int PlainShade(const uint8_t* palette, const uint8_t* usable, const PlainRamps& ramps, int level,
               int c, bool hsv) {
  const uint8_t* source = palette + 3 * c;
  PlainRgb t = PlainShadeTarget({source[0], source[1], source[2]}, ramps, level, hsv);
  // The end the ramp fades to. HSV ramps and those toward white measure from black, whatever the
  // fade colour.
  PlainRgb origin = !hsv && !RampOf(ramps, level).white ? ramps.fade : PlainRgb{0, 0, 0};
  // Every entry's measure from the target and from the origin, and the bound.
  double fromTarget[256], fromOrigin[256], bound;
  if (ramps.perceived) {
    PlainLab target = PlainOklab(t[0], t[1], t[2]);
    PlainLab from = PlainOklab(origin[0], origin[1], origin[2]);
    for (int i = 0; i < 256; i++) {
      PlainLab entry = PlainOklab(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
      fromTarget[i] = PlainMeasure(target, entry);
      fromOrigin[i] = PlainMeasure(from, entry);
    }
    bound = 4 * PlainMeasure(target, from);
  } else {
    for (int i = 0; i < 256; i++) {
      fromTarget[i] = SquaredDistance(t, palette + 3 * i);
      fromOrigin[i] = SquaredDistance(origin, palette + 3 * i);
    }
    const uint8_t at[3] = {static_cast<uint8_t>(origin[0]), static_cast<uint8_t>(origin[1]),
                           static_cast<uint8_t>(origin[2])};
    // Four times a squared distance is twice the distance.
    bound = 4 * SquaredDistance(t, at);
  }
  int result = 0;  // the usable entry nearest the origin, the first on ties
  double nearest = HUGE_VAL;
  for (int i = 0; i < 256; i++) {
    if (usable[i] && fromOrigin[i] < nearest) {
      nearest = fromOrigin[i];
      result = i;
    }
  }
  for (int i = 0; i < 256; i++) {
    if (!usable[i]) continue;
    // Strictly less keeps the first of equal entries. If the target is the origin itself, the
    // bound is 0, nothing passes, and the entry nearest the origin stays.
    if (fromTarget[i] < bound) {
      if (fromTarget[i] == 0) return i;
      result = i;
      bound = fromTarget[i];
    }
  }
  return result;
}
