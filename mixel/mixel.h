// mixel: blend tables from a palette, one 65,536-byte table per opacity,
// one after the other in one file, for the translucent things (glass,
// water, fire) a 256-colour renderer draws.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/blend_table.h"
#include "lib/entry_flags.h"

namespace mixel {

// The most tables one run makes: one for every opacity from 0 to 100.
constexpr int kMostTables = 101;

// Opacities first to last, both in, as one -O flag gave them.
using OpacityRun = NumberRun;

// What the command line asks for.
struct MixelSettings {
  std::vector<OpacityRun> opacities;  // in the order given; {66, 66} when none is
  BlendMode mode = BlendMode::kBlend;
  bool perceived = false;
  int low = 0;
  int high = 255;
  // Entries never chosen: a kept one (-K) as an excluded one (-E), so that
  // one set of flags serves every tool.
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
  std::string paletteFile;
  std::string outputFile = "tranmap.lmp";
};

void PrintUsage();
// Fills the settings from the command line and sends the messages to
// standard error when the output is "-". False after the usage text was
// printed (no palette named); a flag it cannot take ends the program
// through FatalError with one line.
bool ParseArguments(int argc, char** argv, MixelSettings* settings);

// The opacities of the tables, one a table, in file order.
std::vector<int> TableOpacities(const std::vector<OpacityRun>& runs);
// The opacities as the run's line names them: "66 %", "25 %, 75 %", "0-99 %".
std::string OpacityList(const std::vector<OpacityRun>& runs);

// The entries a table may choose for a palette of colorCount colours:
// low to high, only among the palette's own colours, less the kept and
// excluded ones. A palette too short for low, or no entry left, ends the
// program through FatalError; a short palette gets ReportShortPalette's line.
std::array<bool, 256> AllowedEntries(const MixelSettings& settings, const char* paletteName,
                                     int colorCount);

// What builds the run's tables: BuildBlendTables, on this process's threads,
// unless a program that has other hands (the page: its workers) says so.
using TablesBuilder = void (*)(const BlendSettings& settings, const std::vector<int>& opacities,
                               uint8_t* tables);
extern TablesBuilder buildTables;

int MixelMain(int argc, char** argv);

}  // namespace mixel
