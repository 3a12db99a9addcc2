// The nearest-colour search. The answer of the plain loop that keeps an
// entry only when it is strictly nearer than the best so far and stops at
// an exact match is the first entry at the smallest distance, when that is
// below the bound: found here with all 256 entries measured at once.
#include "lib/nearest_colour.h"

#include <algorithm>
#include <climits>

MatchPalette PrepareMatchPalette(const uint8_t* palette) {
  MatchPalette columns;
  for (int i = 0; i < 256; i++) {
    columns.red[i] = palette[3 * i];
    columns.green[i] = palette[3 * i + 1];
    columns.blue[i] = palette[3 * i + 2];
  }
  return columns;
}

// The smallest key among the candidates low to high, in one branch-free
// pass the compiler vectorises: a candidate's key is its squared distance
// times 256 plus its index, so the smallest key is the first entry at the
// smallest distance.
__attribute__((always_inline)) static inline int32_t NearestKey(const MatchPalette& palette,
                                                                int32_t red, int32_t green,
                                                                int32_t blue, int low, int high) {
  int32_t nearest = INT32_MAX;
  for (int i = low; i <= high; i++) {
    int32_t dr = red - palette.red[i];
    int32_t dg = green - palette.green[i];
    int32_t db = blue - palette.blue[i];
    nearest = std::min(nearest, ((dr * dr + dg * dg + db * db) << 8) | i);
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

static bool HaveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

int NearestEntryInRange(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue,
                        int low, int high, int32_t bound, int fallback) {
#if defined(__x86_64__)
  static const bool avx2 = HaveAvx2();
  int32_t nearest = avx2 ? NearestKeyAvx2(palette, red, green, blue, low, high)
                         : NearestKey(palette, red, green, blue, low, high);
#else
  int32_t nearest = NearestKey(palette, red, green, blue, low, high);
#endif
  if ((nearest >> 8) >= bound) return fallback;
  return nearest & 0xFF;
}
