// The nearest palette entry to a target colour by squared RGB distance, the
// search both the generator and the editor match colours with. Among the
// candidate entries, the first one strictly nearer than the bound at the
// smallest distance wins (ties go to the lowest index); when none is nearer
// than the bound, the fallback is given.
#pragma once

#include <array>
#include <cstdint>

// The entries a search may choose: a flag for each palette index.
constexpr std::array<bool, 256> EntriesFromTo(int low, int high) {
  std::array<bool, 256> entries{};
  for (int i = low; i <= high; i++) entries[i] = true;
  return entries;
}

// A palette laid out for the search: one column per component, and the
// palette index of each slot. The slots may hold any of the entries, in
// any order (the search's answer does not depend on it).
struct MatchPalette {
  alignas(64) int32_t red[256];
  alignas(64) int32_t green[256];
  alignas(64) int32_t blue[256];
  alignas(64) int32_t entry[256];
};

// From 768 bytes of red, green, blue triples.
MatchPalette PrepareMatchPalette(const uint8_t* palette);

// The bound a match must lie under: factor times the target's squared
// distance from an origin colour, so a target at the origin finds none.
constexpr int32_t BoundFrom(int32_t factor, int32_t red, int32_t green, int32_t blue,
                            int32_t originRed, int32_t originGreen, int32_t originBlue) {
  int32_t dr = red - originRed, dg = green - originGreen, db = blue - originBlue;
  return factor * (dr * dr + dg * dg + db * db);
}

// The bound with black as the origin.
constexpr int32_t BoundFromBlack(int32_t factor, int32_t red, int32_t green, int32_t blue) {
  return BoundFrom(factor, red, green, blue, 0, 0, 0);
}

// The palette index of the slot nearest to a colour among the slots low to
// high (the first on ties); none when there are no slots.
int NearestEntry(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue, int low,
                 int high, int none);

// The slot nearest to black.
int DarkestEntry(const MatchPalette& palette, int low, int high, int none);

// Candidates are the slots low to high. Target components lie within
// -1024..1024 (the tools' targets are 0..255), so every distance times 256
// fits in 31 bits.
int NearestEntryInRange(const MatchPalette& palette, int32_t red, int32_t green, int32_t blue,
                        int low, int high, int32_t bound, int fallback);

// The chosen entries in the order of the sum of their components, for a
// search that knows one candidate near the target: an entry nearer than that
// one has a sum within sqrt(3) times its distance of the target's sum.
constexpr int kMaxSum = 765;
struct SumOrder {
  MatchPalette slots;
  int16_t firstWithSum[kMaxSum + 2];  // the first slot whose sum is at least s
  uint8_t colors[768];                // the palette, to measure the known candidate
  int count;                          // the slots filled
};
SumOrder OrderBySum(const uint8_t* palette, const std::array<bool, 256>& entries);

// The answer of NearestEntryInRange over the ordered entries, given near,
// one of them: only the slots whose sums lie close enough are measured.
int NearestEntryNear(const SumOrder& order, int32_t red, int32_t green, int32_t blue, int near,
                     int32_t bound, int fallback);

// The same search by perceived colour: a colour in OKLab with its lightness
// halved, so that the squared distance between two of them is
// (dL / 2)^2 + da^2 + db^2, lightness counting half.
struct LabColor {
  double halfLightness, a, b;
};
// Components within 0..255.
LabColor ToLab(int32_t red, int32_t green, int32_t blue);
// The same for components that need not be whole (a blend of colours).
LabColor ToLabOfFraction(double red, double green, double blue);
double LabMeasure(const LabColor& x, const LabColor& y);

// The chosen entries converted once and ordered by lightness, ties by
// index, one column per coordinate: a search then measures only the entries
// whose lightness alone does not already put them too far.
constexpr int kLightnessBuckets = 256;
struct LabOrder {
  alignas(64) double halfLightness[256];
  alignas(64) double a[256];
  alignas(64) double b[256];
  int16_t entry[256];  // the palette index of each slot
  int16_t slot[256];   // the slot of each palette index chosen
  // The first slot of a half lightness of at least k / (2 kLightnessBuckets)
  // (lightness k / kLightnessBuckets), where a search starts looking.
  int16_t firstInBucket[kLightnessBuckets + 1];
  int count;
};
LabOrder OrderByLightness(const uint8_t* palette, const std::array<bool, 256>& entries);

// The first entry at the smallest measure from target when that is below
// bound, else fallback; near, one of the entries (or -1 for none), makes
// a first candidate. With no bound, the entry nearest target (none only when
// there are no entries).
int NearestLabEntry(const LabOrder& order, const LabColor& target, double bound, int fallback,
                    int near = -1);
int NearestLabEntry(const LabOrder& order, const LabColor& target, int none);
