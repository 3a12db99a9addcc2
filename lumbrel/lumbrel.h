// lumbrel: the colormap generator. What its command line asks for, the
// tables it builds from that and a palette (the shade levels toward white
// and black, the tint tables), and the run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/palette.h"
#include "lib/fade_colour.h"
#include "match/matcher.h"

namespace lumbrel {

constexpr int kMaxLevels = 64;

// What the command line asks for.
struct LumbrelSettings {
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
  int32_t numLevels = 0;
  std::string pictureName;
};

// Levels 0 to N-1 toward white (palest first), N to 2N-1 toward black.
// 32 KB: kept on the heap.
struct ShadeLevels {
  uint8_t level[2 * kMaxLevels][256]{};
};

struct TintTables {
  uint8_t redMap[256]{};
  uint8_t greenMap[256]{};
  uint8_t blueMap[256]{};
  uint8_t grayMap[256]{};
  uint8_t inverseGrayMap[256]{};
  uint8_t customMap[256]{};
};

void PrintUsage();
// The settings the command line gives; none after the usage text or the
// level message has been printed.
std::optional<LumbrelSettings> ParseArguments(int argc, char** argv);

// How every table of a run matches a target among the entries it may
// choose: by RGB distance, or by perceived colour with -Q; an entry is taken
// only when nearer than twice the target's distance from the origin (black,
// or toward black the fade colour), else the choosable entry nearest the
// origin.
constexpr MatchRule TableRule(bool perceived) {
  return {perceived ? Measure::kPerceived : Measure::kRgb, Ties::kLowestIndex, 2};
}

// Copies a 256-byte table into columns 0 to 255 of a screen line.
void DrawTableLine(const uint8_t* table, int line);

// The shade levels of the palette's colours, matched to the choosable
// entries (at least one), each step drawn as soon as it is done.
std::unique_ptr<ShadeLevels> BuildShadeLevels(const LumbrelSettings& settings,
                                              const Palette& palette,
                                              const std::array<bool, 256>& choosable);
// The levels of the colours first..last alone, in their columns of levels,
// built on this thread and drawn nowhere: the same bytes as
// BuildShadeLevels gives them.
void ShadeColors(const LumbrelSettings& settings, const Palette& palette,
                 const std::array<bool, 256>& choosable, int first, int last,
                 ShadeLevels& levels);
// Draws the lines of a step of the levels, as BuildShadeLevels draws them.
void DrawShadeStep(const LumbrelSettings& settings, const ShadeLevels& levels, int step);

// What builds the run's shade levels: BuildShadeLevels, on this process's
// threads, unless a program that has other hands (the page: its workers)
// says so.
using LevelsBuilder = std::unique_ptr<ShadeLevels> (*)(const LumbrelSettings& settings,
                                                       const Palette& palette,
                                                       const std::array<bool, 256>& choosable);
extern LevelsBuilder buildShadeLevels;

float TintLuminance(uint8_t red, uint8_t green, uint8_t blue);
// The tint tables the settings select (the others stay 0), matched as the
// shade levels are.
TintTables BuildTintTables(const LumbrelSettings& settings, const Palette& palette,
                           const std::array<bool, 256>& choosable);
// The selected tint tables on the lines below the shade levels.
void DrawTintTables(const LumbrelSettings& settings, const TintTables& tables);

int LumbrelMain(int argc, char** argv);

}  // namespace lumbrel
