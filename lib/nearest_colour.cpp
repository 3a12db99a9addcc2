// The nearest-colour search. All 256 distances are computed into a table in
// one branch-free pass the compiler vectorises, then the smallest is found
// and its first index taken. That is the answer of the plain loop that keeps
// an entry only when it is strictly nearer than the best so far and stops at
// an exact match: the first entry at the smallest distance below the bound.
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

// Squared distances to every entry, INT32_MAX for entries that are no
// candidates. Built for AVX2 where the processor has it.
__attribute__((target_clones("avx2", "default"))) static void DistancesInRange(
    const MatchPalette& palette, int32_t red, int32_t green, int32_t blue, int low, int high,
    int32_t* distance) {
  for (int i = 0; i < 256; i++) {
    int32_t dr = red - palette.red[i];
    int32_t dg = green - palette.green[i];
    int32_t db = blue - palette.blue[i];
    int32_t d = dr * dr + dg * dg + db * db;
    distance[i] = (i >= low && i <= high) ? d : INT32_MAX;
  }
}

// The first entry at the smallest distance, if that is below the bound.
static int FirstNearest(const int32_t* distance, int32_t bound, int fallback) {
  int32_t nearest = INT32_MAX;
  for (int i = 0; i < 256; i++) nearest = std::min(nearest, distance[i]);
  if (nearest >= bound) return fallback;
  return static_cast<int>(std::find(distance, distance + 256, nearest) - distance);
}

int NearestEntryInRange(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue,
                        int low, int high, int32_t bound, int fallback) {
  alignas(64) int32_t distance[256];
  DistancesInRange(palette, red, green, blue, low, high, distance);
  return FirstNearest(distance, bound, fallback);
}
