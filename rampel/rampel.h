// rampel: translation tables, 256 bytes each, that send ranges of a
// palette's entries to other entries (a player's ramp, a recoloured
// monster) as the engines that read translations as text make them; the
// remap that moves art to a new palette; and any table as the fewest index
// ranges that give it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rampel/ranges.h"

namespace rampel {

// What the command line asks for.
struct RampelSettings {
  std::string paletteFile;
  std::vector<std::string> translations;  // as given, one table each
  std::string outputFile = "remap.lmp";
  std::string targetPalette;  // -P: the remap onto it; empty for none
  std::string tablesFile;     // -T: the tables -S prints; empty for none
  bool printRanges = false;   // -S
  bool perceived = false;
  int low = -1;  // -1: the default, 1 (0 with -P)
  int high = -1;  // -1: the default, 254 (255 with -P)
  // Entries never chosen: a kept one (-K) as an excluded one (-E).
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
};

void PrintUsage();
// Fills the settings from the command line and sends the messages to
// standard error when the output is "-". False after the usage text was
// printed (no palette, or nothing to make); a flag it cannot take ends the
// program through FatalError with one line.
bool ParseArguments(int argc, char** argv, RampelSettings* settings);

// The remap of every entry of from to the entry of the matcher's palette
// nearest its colour.
std::array<uint8_t, 256> RemapTable(const Palette& from, const Matcher& onto);

int RampelMain(int argc, char** argv);

}  // namespace rampel
