// Plain transcriptions of lumbrel's matching and tables.
#include "tests/plain_tables.h"

#include <cmath>

// Matches colours to palette entries by squared RGB distance or by OKLab, and builds shade and
// tint tables from the matches. Each measure has a bounded search, which returns a fallback when
// nothing is near enough, and a plain nearest search, which supplies that fallback. PlainColormap
// and PlainAltmap pick one pair of searches, compute a target colour for each palette entry and
// level or tint, and join the resulting 256-byte rows into one file.
PlainLab PlainOklabOf(double red, double green, double blue) {
  double linear[3];
  const double rgb[3] = {red, green, blue};
  for (int k = 0; k < 3; k++) {
    double v = rgb[k] / 255.0;
    linear[k] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  }
  double r = linear[0], g = linear[1], b = linear[2];
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

PlainLab PlainOklab(int32_t red, int32_t green, int32_t blue) {
  return PlainOklabOf(red, green, blue);
}

double PlainMeasure(const PlainLab& x, const PlainLab& y) {
  // Halved before squaring, so lightness weighs a quarter in the sum: a difference of 0.2 in L
  // alone measures 0.01, the same as 0.1 in a alone.
  double dl = (x.L - y.L) / 2;
  return dl * dl + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b);
}

// Whether entry i of the range may be chosen.
static bool Choosable(const PlainMarks& marks, int i) {
  return !marks.kept[i] && !marks.excluded[i];
}

int PlainPerceivedNearest(int32_t red, int32_t green, int32_t blue, const uint8_t* palette, int low,
                          int high, int fallback, PlainColor origin, const PlainMarks& marks) {
  PlainLab target = PlainOklab(red, green, blue);
  // An entry must be strictly nearer than this. A target equal to the origin gives a bound of 0,
  // which nothing can beat, so the fallback is returned even if the palette holds that very
  // colour.
  double bound = 2 * PlainMeasure(target, PlainOklab(origin[0], origin[1], origin[2]));
  int result = fallback;
  for (int i = low; i <= high; i++) {
    if (!Choosable(marks, i)) continue;
    const uint8_t* p = palette + 3 * i;
    double measure = PlainMeasure(target, PlainOklab(p[0], p[1], p[2]));
    if (measure < bound) {
      // Nothing can beat a measure of 0, and later equals never replace an earlier entry, so
      // stopping here does not change the answer.
      if (measure == 0) return i;
      result = i;
      bound = measure;
    }
  }
  return result;
}

// The entry of the range nearest to a colour by perceived colour, the first on ties.
static int PlainPerceivedNearestTo(const uint8_t* palette, int low, int high, PlainColor color,
                                   const PlainMarks& marks) {
  PlainLab target = PlainOklab(color[0], color[1], color[2]);
  // Also the answer when the whole range is kept or excluded, since then no entry is measured.
  int best = low;
  double bestMeasure = HUGE_VAL;
  for (int i = low; i <= high; i++) {
    if (!Choosable(marks, i)) continue;
    const uint8_t* p = palette + 3 * i;
    double measure = PlainMeasure(target, PlainOklab(p[0], p[1], p[2]));
    if (measure < bestMeasure) {
      bestMeasure = measure;
      best = i;
    }
  }
  return best;
}

// The entry of the range nearest to a colour, the first on ties.
static int PlainNearestTo(const uint8_t* palette, int low, int high, PlainColor color,
                          const PlainMarks& marks) {
  int best = low;
  // Above the largest distance between two colours with components 0 to 255, 3 * 255 * 255 =
  // 195075, so the first choosable entry is taken whatever its colour.
  int32_t bestMeasure = 270000;
  for (int i = low; i <= high; i++) {
    if (!Choosable(marks, i)) continue;
    const uint8_t* p = palette + 3 * i;
    int32_t measure = (p[0] - color[0]) * (p[0] - color[0]) +
                      (p[1] - color[1]) * (p[1] - color[1]) + (p[2] - color[2]) * (p[2] - color[2]);
    if (measure < bestMeasure) {
      bestMeasure = measure;
      best = i;
    }
  }
  return best;
}

int PlainNearestInRange(int32_t red, int32_t green, int32_t blue, const uint8_t* palette, int low,
                        int high, int fallback, PlainColor origin, const PlainMarks& marks) {
  // For the target (10, 0, 0) and a black origin the bound is 200: an entry (24, 0, 0) at distance
  // 196 is accepted, while (25, 0, 0) at 225 is not.
  int32_t bound =
      2 * ((red - origin[0]) * (red - origin[0]) + (green - origin[1]) * (green - origin[1]) +
           (blue - origin[2]) * (blue - origin[2]));
  int result = fallback;
  for (int i = low; i <= high; i++) {
    if (!Choosable(marks, i)) continue;
    const uint8_t* p = palette + 3 * i;
    int32_t distance = (red - p[0]) * (red - p[0]) + (green - p[1]) * (green - p[1]) +
                       (blue - p[2]) * (blue - p[2]);
    if (distance < bound) {
      if (distance == 0) return i;
      result = i;
      bound = distance;
    }
  }
  return result;
}

std::vector<uint8_t> PlainColormap(const uint8_t* palette, int n, int low, int high,
                                   bool saturation, bool intensity, PlainColor fade, bool perceived,
                                   const PlainMarks& marks) {
  std::vector<uint8_t> white(256 * n), black(256 * n);
  // Default arguments do not carry over to function pointers, so the calls below pass origin and
  // marks explicitly.
  auto nearestTo = perceived ? PlainPerceivedNearestTo : PlainNearestTo;
  auto nearest = perceived ? PlainPerceivedNearest : PlainNearestInRange;
  // Fallbacks for targets too close to their origin: darkest serves the ramp toward white, whose
  // origin is black, and nearFade the ramp toward the fade colour.
  int darkest = nearestTo(palette, low, high, {0, 0, 0}, marks);
  int nearFade = nearestTo(palette, low, high, fade, marks);
  for (int step = 0; step < n; step++) {
    for (int c = 0; c < 256; c++) {
      if (marks.kept[c]) {
        // A kept colour maps to itself on each level of both ramps, without any matching.
        black[256 * step + c] = white[256 * (n - 1 - step) + c] = static_cast<uint8_t>(c);
        continue;
      }
      const uint8_t* p = palette + 3 * c;
      int32_t d[3], w[3];
      for (int k = 0; k < 3; k++) {
        // Adding n / 2 rounds to the nearest whole. With n = 32, step 16 and a component of 200,
        // fading to 0 gives 3216 / 32 = 100, and going toward white gives 200 + 896 / 32 = 228.
        // Step 0 leaves the colour as it is, and step n - 1 stops one step short of the end.
        d[k] = ((n - step) * p[k] + step * fade[k] + n / 2) / n;
        w[k] = p[k] + ((255 - p[k]) * step + n / 2) / n;
      }
      black[256 * step + c] = nearest(d[0], d[1], d[2], palette, low, high, nearFade, fade, marks);
      // Stored in reverse, so the white ramp starts at its brightest level and ends at the
      // unshaded one, while the black ramp starts unshaded.
      white[256 * (n - 1 - step) + c] =
          nearest(w[0], w[1], w[2], palette, low, high, darkest, {0, 0, 0}, marks);
    }
  }
  std::vector<uint8_t> file;
  // The white ramp must go first: with both, the file then runs from brightest to darkest, with
  // the unshaded level in rows n - 1 and n.
  if (saturation) file.insert(file.end(), white.begin(), white.end());
  if (intensity) file.insert(file.end(), black.begin(), black.end());
  return file;
}

std::vector<uint8_t> PlainAltmap(const uint8_t* palette, int low, int high,
                                 const PlainTints& tints) {
  auto nearest = tints.perceived ? PlainPerceivedNearest : PlainNearestInRange;
  int darkest = (tints.perceived ? PlainPerceivedNearestTo : PlainNearestTo)(
      palette, low, high, {0, 0, 0}, tints.marks);
  std::vector<uint8_t> tables[6];
  for (int c = 0; c < 256; c++) {
    const uint8_t* p = palette + 3 * c;
    // Divided by 256 but scaled back by 255 below, so white gives v = 254 and w = 0, while black
    // gives v = 0 and w = 255.
    float r = p[0] / 256.0f, g = p[1] / 256.0f, b = p[2] / 256.0f;
    float luminance = static_cast<float>((r * 0.299 + g * 0.587) + b * 0.114);
    auto wrap = [](double value) {
      // Drops the fraction and keeps the low eight bits, so large custom terms wrap instead of
      // clamping: a term of 512 on white gives 508, stored as 252.
      return static_cast<int32_t>(static_cast<int64_t>(value) & 0xFF);
    };
    int32_t v = wrap(luminance * 255.0);
    int32_t w = wrap((1.0 - luminance) * 255.0);
    auto tinted = [&](int32_t term) { return wrap(term / 256.0 * luminance * 255.0); };
    auto match = [&](int32_t red, int32_t green, int32_t blue) {
      if (tints.marks.kept[c]) return static_cast<uint8_t>(c);
      return static_cast<uint8_t>(
          nearest(red, green, blue, palette, low, high, darkest, {0, 0, 0}, tints.marks));
    };
    // One push per table for each c, in ascending order, so position c of a table holds the match
    // for palette colour c.
    tables[0].push_back(match(v, 0, 0));
    tables[1].push_back(match(0, v, 0));
    tables[2].push_back(match(0, 0, v));
    tables[3].push_back(match(v, v, v));
    tables[4].push_back(match(w, w, w));
    tables[5].push_back(
        match(tinted(tints.customRed), tinted(tints.customGreen), tinted(tints.customBlue)));
  }
  // Must keep the order in which tables was filled, because the loop below pairs the two by index.
  // All six are computed, and the unselected ones are left out of the file.
  const bool selected[6] = {tints.red,  tints.green,       tints.blue,
                            tints.gray, tints.inverseGray, tints.custom};
  std::vector<uint8_t> file;
  for (int t = 0; t < 6; t++) {
    if (selected[t]) file.insert(file.end(), tables[t].begin(), tables[t].end());
  }
  return file;
}
