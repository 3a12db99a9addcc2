// lumbrel: the colormap generator. Its one record of settings and tables,
// and the routines that fill it: the command line, the shade levels toward
// white and black, the tint tables, and the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "match/nearest_color.h"
#include "lib/fade_colour.h"

namespace lumbrel {

constexpr int kMaxLevels = 64;

struct GeneratorSettings {
  int32_t lowColor = 0;
  int32_t highColor = 255;
  bool doIntensity = true;   // levels toward black
  bool doSaturation = true;  // levels toward white
  bool makeRed = false;
  bool makeGreen = false;
  bool makeBlue = false;
  bool makeGray = false;
  bool makeInverseGray = false;
  int32_t customRed = -1;  // -1: not given
  int32_t customGreen = -1;
  int32_t customBlue = -1;
  bool makeCustom = false;
  // The colour the levels toward black fade toward: black unless all three
  // terms are given.
  FadeTerms fade;
  bool perceived = false;  // match by OKLab measure instead of RGB distance
  // Entries kept (-K): their columns hold themselves in every table. Entries
  // excluded (-E). Neither is ever chosen.
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
  // The entries a match may choose: lowColor..highColor within the
  // palette's colours, neither kept nor excluded; set once the palette is
  // read.
  std::array<bool, 256> choosable = EntriesFromTo(0, 255);
  int32_t numLevels = 0;
  std::string pictureName;
  std::array<uint8_t, 768> palette{};
  // Levels 0 to N-1 toward white (palest first), N to 2N-1 toward black.
  uint8_t shadeLevels[2 * kMaxLevels][256]{};
  uint8_t redMap[256]{};
  uint8_t greenMap[256]{};
  uint8_t blueMap[256]{};
  uint8_t grayMap[256]{};
  uint8_t inverseGrayMap[256]{};
  uint8_t customMap[256]{};
};

// The run's one record: its options, and the tables it computes from them.
extern GeneratorSettings generator;

void PrintUsage();
// Fills the settings from the command line: 0, or -1 after the usage text
// or the level message has been printed.
int ParseArguments(int argc, char** argv);

int FindDarkestInRange(const uint8_t* palette, int low, int high);
int NearestInRange(int32_t red, int32_t green, int32_t blue, const MatchPalette& palette, int low,
                   int high, int fallback);

// The matching of one run: targets to the choosable entries, by RGB distance
// or by perceived colour, an entry taken only when nearer than twice the
// target's distance from an origin colour, else the choosable entry nearest
// the origin.
class RangeMatch {
 public:
  RangeMatch(const std::array<int32_t, 3>& origin, bool perceived);
  int Fallback() const { return fallback_; }
  // near: a choosable entry near the target, which narrows the search.
  int operator()(int32_t red, int32_t green, int32_t blue, int near) const;

 private:
  std::array<int32_t, 3> origin_;
  bool perceived_;
  LabColor labOrigin_;
  SumOrder order_;
  LabOrder lab_;
  int fallback_;
};

// Copies a 256-byte table into columns 0 to 255 of a screen line.
void DrawTableLine(const uint8_t* table, int line);
void BuildShadeLevels();

float TintLuminance(uint8_t red, uint8_t green, uint8_t blue);
void BuildTintTables();

int LumbrelMain(int argc, char** argv);

}  // namespace lumbrel
