// lumpic -R: pictures redrawn through a table, each pixel's entry sent to
// the entry the table gives it, in the colours of a new palette, and
// written into a directory as the kind of file each was read from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/palette.h"

namespace lumpic {

// The file image of the picture (an LBM or an indexed PNG, told by its
// content) redrawn through the table, with the palette's colours as its
// own: a PNG as an indexed 8-bit PNG, its tRNS moved with the entries
// (MovedAlphas) and the kit's chunks kept; an LBM as a PBM or an ILBM as it
// was, its BMHD kept but its transparent colour t made table[t]. Anything
// else (a truecolour PNG, a palette, an ILBM with a mask plane, an LBM of a
// compression not read) ends the program through FatalError naming it. A
// line on standard error says when pixels of different transparency come
// to share an entry.
std::vector<uint8_t> RedrawnPicture(const char* pictureName, std::span<const uint8_t> image,
                                    std::span<const uint8_t, 256> table, const Palette& palette);

// The alphas of the entries a picture redrawn through the table has: entry
// table[i] takes entry i's alpha (an entry past the alphas given is
// opaque). Where several land on one, the lowest of those the pixels use
// wins, or of all of them when the pixels use none; an entry none lands on
// is opaque. Entries of different alphas the pixels use landing on one get
// a line on standard error naming the first such two. The result ends at
// its last alpha below 255: none when every entry is opaque.
std::vector<uint8_t> MovedAlphas(const char* pictureName, std::span<const uint8_t, 256> table,
                                 std::span<const uint8_t> alphas, std::span<const bool, 256> used);

// What a run of lumpic -R is given.
struct RedrawSettings {
  const char* tablesFile;
  int tableNumber;  // from 0
  const char* paletteFile;
  std::string directory;
  std::vector<const char*> pictures;
};

// Reads table tableNumber of the tables, the palette and every picture,
// redraws each, and only then saves them all into the directory under their
// own file names by the backup rule, in one step; then prints one line
// saying so. Anything refused or unreadable ends the program through
// FatalError with nothing written. Returns the exit status.
int RedrawPictures(const RedrawSettings& settings);

}  // namespace lumpic
