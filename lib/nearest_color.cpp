// The nearest-colour search. The answer of the plain loop that keeps an
// entry only when it is strictly nearer than the best so far and stops at
// an exact match is the first entry at the smallest distance, when that is
// below the bound: found here with all candidates measured in one pass, or
// only those that a known near candidate leaves in question.
#include "lib/nearest_color.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

MatchPalette PrepareMatchPalette(const uint8_t* palette) {
  MatchPalette columns;
  for (int i = 0; i < 256; i++) {
    columns.red[i] = palette[3 * i];
    columns.green[i] = palette[3 * i + 1];
    columns.blue[i] = palette[3 * i + 2];
    columns.entry[i] = i;
  }
  return columns;
}

SumOrder OrderBySum(const uint8_t* palette, int low, int high) {
  SumOrder order = {};
  std::memcpy(order.colors, palette, sizeof order.colors);
  auto sumOf = [palette](int i) {
    return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
  };
  int16_t count[kMaxSum + 2] = {};
  for (int i = low; i <= high; i++) count[sumOf(i) + 1]++;
  for (int sum = 0; sum <= kMaxSum; sum++) count[sum + 1] += count[sum];
  std::memcpy(order.firstWithSum, count, sizeof count);
  for (int i = low; i <= high; i++) {
    int slot = count[sumOf(i)]++;
    order.slots.red[slot] = palette[3 * i];
    order.slots.green[slot] = palette[3 * i + 1];
    order.slots.blue[slot] = palette[3 * i + 2];
    order.slots.entry[slot] = i;
  }
  return order;
}

// The smallest key among the slots low to high, in one branch-free pass the
// compiler vectorises: a candidate's key is its squared distance times 256
// plus its palette index, so the smallest key is the first entry at the
// smallest distance.
__attribute__((always_inline)) static inline int32_t NearestKey(const MatchPalette& palette,
                                                                int32_t red, int32_t green,
                                                                int32_t blue, int low, int high) {
  int32_t nearest = INT32_MAX;
  for (int i = low; i <= high; i++) {
    int32_t dr = red - palette.red[i];
    int32_t dg = green - palette.green[i];
    int32_t db = blue - palette.blue[i];
    nearest = std::min(nearest, ((dr * dr + dg * dg + db * db) << 8) | palette.entry[i]);
  }
  return nearest;
}

#if defined(__x86_64__)
// The same pass built for AVX2, taken where the processor has it. Chosen by
// a plain test rather than an ifunc, whose resolver would run before the
// sanitizers' runtimes are up.
__attribute__((target("avx2"))) static int32_t NearestKeyAvx2(const MatchPalette& palette,
                                                              int32_t red, int32_t green,
                                                              int32_t blue, int low, int high) {
  return NearestKey(palette, red, green, blue, low, high);
}

// Asked once at start, not at every search.
static const bool haveAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

static int32_t NearestKeyIn(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue,
                            int low, int high) {
#if defined(__x86_64__)
  if (haveAvx2) return NearestKeyAvx2(palette, red, green, blue, low, high);
#endif
  return NearestKey(palette, red, green, blue, low, high);
}

int NearestEntry(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue, int low,
                 int high, int none) {
  if (low > high) return none;
  return NearestKeyIn(palette, red, green, blue, low, high) & 0xFF;
}

int DarkestEntry(const MatchPalette& palette, int low, int high, int none) {
  return NearestEntry(palette, 0, 0, 0, low, high, none);
}

int NearestEntryInRange(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue,
                        int low, int high, int32_t bound, int fallback) {
  int32_t nearest = NearestKeyIn(palette, red, green, blue, low, high);
  if ((nearest >> 8) >= bound) return fallback;
  return nearest & 0xFF;
}

// Every entry at the smallest distance d has a sum within sqrt(3 d) of the
// target's (the sum is a projection, scaled by sqrt(3)), and d is at most the
// known candidate's distance, so that slab of sums holds them all.
int NearestEntryNear(const SumOrder& order, int32_t red, int32_t green, int32_t blue, int near,
                     int32_t bound, int fallback) {
  if (bound <= 0) return fallback;  // nothing is nearer than 0
  const uint8_t* known = order.colors + 3 * near;
  int32_t dr = red - known[0], dg = green - known[1], db = blue - known[2];
  int32_t within = 3 * (dr * dr + dg * dg + db * db);
  // A float root is off by far less than 1 here, and a wider slab is no harm.
  int32_t reach = static_cast<int32_t>(std::sqrt(static_cast<float>(within))) + 1;
  int32_t sum = red + green + blue;
  int first = order.firstWithSum[std::clamp(sum - reach, 0, kMaxSum + 1)];
  int last = order.firstWithSum[std::clamp(sum + reach + 1, 0, kMaxSum + 1)] - 1;
  int32_t nearest = NearestKeyIn(order.slots, red, green, blue, first, last);
  if ((nearest >> 8) >= bound) return fallback;
  return nearest & 0xFF;
}

// sRGB to linear light to OKLab, with the published matrices.
static double LinearLight(int32_t component) {
  double v = component / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Every component's linear light, worked out once: the powers are the
// costly part of a conversion.
static const std::array<double, 256> linearLight = [] {
  std::array<double, 256> table;
  for (int c = 0; c < 256; c++) table[c] = LinearLight(c);
  return table;
}();

LabColor ToLab(int32_t red, int32_t green, int32_t blue) {
  double r = linearLight[red], g = linearLight[green], b = linearLight[blue];
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s) / 2,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double LabMeasure(const LabColor& x, const LabColor& y) {
  double dl = x.halfLightness - y.halfLightness, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

LabPalette PrepareLabPalette(const uint8_t* palette) {
  LabPalette columns;
  for (int i = 0; i < 256; i++) {
    LabColor lab = ToLab(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    columns.halfLightness[i] = lab.halfLightness;
    columns.a[i] = lab.a;
    columns.b[i] = lab.b;
  }
  return columns;
}

// The first slot at the smallest measure among low to high. Each of kLanes
// lanes keeps its own first minimum (the index held as a double, so every
// lane is of one width), in branch-free selects the compiler vectorises;
// the lanes are then merged, ties to the lower index.
constexpr int kLanes = 32;
__attribute__((always_inline)) static inline int NearestLab(const LabPalette& palette,
                                                            const LabColor& target, int low,
                                                            int high, double* measure) {
  double best[kLanes], where[kLanes];
  for (int k = 0; k < kLanes; k++) best[k] = HUGE_VAL, where[k] = 256;
  auto visit = [&](int k, int i) {
    double dl = target.halfLightness - palette.halfLightness[i];
    double da = target.a - palette.a[i];
    double db = target.b - palette.b[i];
    double m = dl * dl + da * da + db * db;
    bool nearer = m < best[k];
    best[k] = nearer ? m : best[k];
    where[k] = nearer ? i : where[k];
  };
  int i = low;
  for (; i + kLanes - 1 <= high; i += kLanes) {
    for (int k = 0; k < kLanes; k++) visit(k, i + k);
  }
  for (int k = 0; i <= high; i++, k++) visit(k, i);
  int lane = 0;
  for (int k = 1; k < kLanes; k++) {
    if (best[k] < best[lane] || (best[k] == best[lane] && where[k] < where[lane])) lane = k;
  }
  *measure = best[lane];
  return static_cast<int>(where[lane]);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static int NearestLabAvx2(const LabPalette& palette,
                                                          const LabColor& target, int low, int high,
                                                          double* measure) {
  return NearestLab(palette, target, low, high, measure);
}
#endif

int NearestLabEntry(const LabPalette& palette, const LabColor& target, int low, int high,
                    double bound, int fallback) {
  double measure;
#if defined(__x86_64__)
  int nearest = haveAvx2 ? NearestLabAvx2(palette, target, low, high, &measure)
                         : NearestLab(palette, target, low, high, &measure);
#else
  int nearest = NearestLab(palette, target, low, high, &measure);
#endif
  return measure < bound ? nearest : fallback;
}

int NearestLabEntry(const LabPalette& palette, const LabColor& target, int low, int high) {
  return NearestLabEntry(palette, target, low, high, HUGE_VAL, low);
}
