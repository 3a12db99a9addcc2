// Plain transcriptions of lumbrel's matching and tables, one palette
// entry at a time with the bound updated as the loop goes: the reference
// the fast search and the built binary are checked and measured against.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using PlainColor = std::array<int32_t, 3>;

// A colour in OKLab, in double precision, and the perceived measure between
// two: the squared distance with the lightness difference counting half.
struct PlainLab {
  double L, a, b;
};
PlainLab PlainOklab(int32_t red, int32_t green, int32_t blue);
// The same for components that need not be whole.
PlainLab PlainOklabOf(double red, double green, double blue);
double PlainMeasure(const PlainLab& x, const PlainLab& y);

// Entries of the range that are never chosen: the kept ones, whose columns
// hold themselves in every table, and the excluded ones.
struct PlainMarks {
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
};

// The bound starts at twice the target's squared distance from origin.
int PlainNearestInRange(int32_t red, int32_t green, int32_t blue, const uint8_t* palette, int low,
                        int high, int fallback, PlainColor origin = {0, 0, 0},
                        const PlainMarks& marks = PlainMarks{});

// The same by perceived colour: OKLab in double precision, lightness halved.
int PlainPerceivedNearest(int32_t red, int32_t green, int32_t blue, const uint8_t* palette, int low,
                          int high, int fallback, PlainColor origin = {0, 0, 0},
                          const PlainMarks& marks = PlainMarks{});

// The bytes of "colormap.lmp" for n levels per ramp (empty when neither ramp),
// the levels toward black fading toward fade; perceived: matched by OKLab.
std::vector<uint8_t> PlainColormap(const uint8_t* palette, int n, int low, int high,
                                   bool saturation, bool intensity, PlainColor fade = {0, 0, 0},
                                   bool perceived = false, const PlainMarks& marks = PlainMarks{});

struct PlainTints {
  bool red, green, blue, gray, inverseGray, custom;
  int32_t customRed, customGreen, customBlue;
  bool perceived = false;
  PlainMarks marks = {};
};

// The bytes of "altmap.lmp": the selected tables, red to custom.
std::vector<uint8_t> PlainAltmap(const uint8_t* palette, int low, int high,
                                 const PlainTints& tints);
