// packel: the files engines load their palette and tables from, made from
// a palette: Build's palette file (the palette, its shades and its
// translucency table), Build's lookup file (remaps and five palettes), the
// 64-level colormap with its fullbright count, and the picture of light
// levels and blend table some engines read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/engine_files.h"
#include "lib/fade_colour.h"

namespace packel {

enum class Kind { kPalette, kLookup, kColormap, kPcx };

// A table of the palette file's extension: by the translucency rule at a
// ratio, or adding or taking away light at an opacity as mixel does.
enum class ExtraRule { kRatio, kAdditive, kSubtractive };
struct ExtraTable {
  int index;
  ExtraRule rule;
  int amount;  // the ratio, 0 to 256, or the opacity, 0 to 100 percent
};

// The extension's tables, counted in a byte.
constexpr size_t kMostExtraTables = 255;
constexpr int kDefaultShades = 32;
constexpr int kDefaultRatio = 170;
constexpr int kMostRatio = 256;
constexpr int kDefaultFullbrights = 32;
constexpr int kDefaultOpacity = 66;
// Palette numbers engines keep for themselves, never a remap's.
constexpr int kFirstReservedNumber = 252;

// What the command line asks for.
struct PackelSettings {
  Kind kind = Kind::kPalette;
  std::string paletteFile;
  std::string remapsFile;  // lookup: empty for no remaps
  std::string outputFile;  // the kind's own name unless -W gives one
  // palette
  int shades = kDefaultShades;
  int ratio = kDefaultRatio;
  std::vector<ExtraTable> extras;
  int alphaLogarithm = 0;  // 0: no last byte
  // lookup
  std::vector<int> numbers;  // -N, in order
  bool numbered = false;
  std::array<std::string, kLookupPalettes> lookupPalettes;  // empty: the base palette
  // colormap
  int fullbrights = kDefaultFullbrights;
  // pcx
  int opacity = kDefaultOpacity;
  // palette, colormap, pcx
  FadeTerms fade;
  bool perceived = false;
  int low = 0;
  int high = -1;  // -1: the kind's default
  std::array<bool, 256> kept{};
  std::array<bool, 256> excluded{};
};

void PrintUsage();
// Fills the settings from the command line and sends the messages to
// standard error when the output is "-". False after the usage text was
// printed (no kind or no palette); a flag it cannot take ends the program
// through FatalError with one line.
bool ParseArguments(int argc, char** argv, PackelSettings* settings);

int PackelMain(int argc, char** argv);

}  // namespace packel
