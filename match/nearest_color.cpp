// The nearest-colour search. The answer of the plain loop that keeps an
// entry only when it is strictly nearer than the best so far and stops at
// an exact match is the first entry at the smallest distance, when that is
// below the bound: found here with all candidates measured in one pass, or
// only those that a known near candidate, or the lightness of the best so
// far, leaves in question.
#include "match/nearest_color.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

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

SumOrder OrderBySum(const uint8_t* palette, const std::array<bool, 256>& entries) {
  SumOrder order = {};
  std::memcpy(order.colors, palette, sizeof order.colors);
  auto sumOf = [palette](int i) {
    return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2];
  };
  int16_t count[kMaxSum + 2] = {};
  for (int i = 0; i < 256; i++) {
    if (entries[i]) count[sumOf(i) + 1]++;
  }
  for (int sum = 0; sum <= kMaxSum; sum++) count[sum + 1] += count[sum];
  std::memcpy(order.firstWithSum, count, sizeof count);
  order.count = count[kMaxSum + 1];
  for (int i = 0; i < 256; i++) {
    if (!entries[i]) continue;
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
static double LinearLight(double component) {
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

static LabColor LinearToLab(double r, double g, double b) {
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s) / 2,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LabColor ToLab(int32_t red, int32_t green, int32_t blue) {
  return LinearToLab(linearLight[red], linearLight[green], linearLight[blue]);
}

LabColor ToLabOfFraction(double red, double green, double blue) {
  return LinearToLab(LinearLight(red), LinearLight(green), LinearLight(blue));
}

double LabMeasure(const LabColor& x, const LabColor& y) {
  double dl = x.halfLightness - y.halfLightness, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

LabOrder OrderByLightness(const uint8_t* palette, const std::array<bool, 256>& entries) {
  struct Slot {
    LabColor lab;
    int entry;
  };
  std::vector<Slot> slots;
  for (int i = 0; i < 256; i++) {
    if (!entries[i]) continue;
    slots.push_back({ToLab(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]), i});
  }
  std::sort(slots.begin(), slots.end(), [](const Slot& x, const Slot& y) {
    return x.lab.halfLightness != y.lab.halfLightness ? x.lab.halfLightness < y.lab.halfLightness
                                                      : x.entry < y.entry;
  });
  LabOrder order = {};
  order.count = static_cast<int>(slots.size());
  for (int k = 0; k < order.count; k++) {
    order.halfLightness[k] = slots[k].lab.halfLightness;
    order.a[k] = slots[k].lab.a;
    order.b[k] = slots[k].lab.b;
    order.entry[k] = slots[k].entry;
    order.slot[slots[k].entry] = static_cast<int16_t>(k);
  }
  int k = 0;
  for (int bucket = 0; bucket <= kLightnessBuckets; bucket++) {
    double start = bucket / (2.0 * kLightnessBuckets);
    while (k < order.count && order.halfLightness[k] < start) k++;
    order.firstInBucket[bucket] = static_cast<int16_t>(k);
  }
  return order;
}

// The slots are visited outward from the target's lightness, up and then
// down, each way until the square of the lightness difference alone passes
// the best measure so far: that square is a part of the measure, a sum of
// squares rounds to no less than any of its parts, and the difference only
// grows further on. A measure equal to the best is still taken from an
// entry of lower index. A near entry measured first makes the best small
// from the start.
int NearestLabEntry(const LabOrder& order, const LabColor& target, double bound, int fallback,
                    int near) {
  const double* lightness = order.halfLightness;
  double best = bound;
  int where = -1;
  auto measure = [&](int i, double part) {
    double da = target.a - order.a[i];
    double db = target.b - order.b[i];
    double m = part + da * da + db * db;
    int entry = order.entry[i];
    if (m < best || (m == best && where >= 0 && entry < where)) best = m, where = entry;
  };
  auto visit = [&](int i) {
    double dl = target.halfLightness - lightness[i];
    double part = dl * dl;
    if (part > best) return false;
    measure(i, part);
    return true;
  };
  if (near >= 0) {
    int i = order.slot[near];
    double dl = target.halfLightness - lightness[i];
    measure(i, dl * dl);
  }
  // The first slot at or above the target's lightness, found from its bucket.
  double scaled = target.halfLightness * (2 * kLightnessBuckets);
  int at = order.firstInBucket[std::clamp(static_cast<int>(scaled), 0, kLightnessBuckets)];
  while (at > 0 && lightness[at - 1] >= target.halfLightness) at--;
  while (at < order.count && lightness[at] < target.halfLightness) at++;
  for (int i = at; i < order.count && visit(i); i++) {
  }
  for (int i = at - 1; i >= 0 && visit(i); i--) {
  }
  return where >= 0 ? where : fallback;
}

int NearestLabEntry(const LabOrder& order, const LabColor& target, int none) {
  return NearestLabEntry(order, target, HUGE_VAL, none);
}
