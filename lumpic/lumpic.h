// lumpic: a file of 256-byte tables (a colormap, an altmap, a game's lump,
// an engine's palette file or PCX of tables) as an indexed PNG picture, one
// row a table, in a palette's colours, and such a picture, touched up in a
// paint program, back to tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/palette.h"
#include "formats/engine_files.h"
#include "formats/png_read.h"
#include "lumpic/shown_rows.h"

namespace lumpic {

// The most tables a picture holds: the height a PNG may have to be read back.
constexpr int kMostTables = 16384;

// Tables of that length that no picture holds (none, less than one, more
// than kMostTables) end the program through FatalError naming the file and
// its length.
void RefuseTablesNoPictureHolds(const char* tablesName, size_t length);

// The longest file of tables read to be shown (the longest palette file);
// a longer one is refused by its length, unread, as RefuseTablesNoPictureHolds says.
constexpr size_t kLongestShownFile = kShadesAt + size_t{kMostShades} * 256 + kTranslucencyBytes +
                                     kMoreBlendTabName + 1 + 255 * (1 + kTranslucencyBytes) + 1;

// The rows a file shows (ShowFile) as an indexed 8-bit PNG, 256 wide,
// pixel (c, k) byte c of row k, the palette's 256 colours its PLTE, and
// the bytes kept, if any, its kTrailingChunk and kLayoutChunk.
std::vector<uint8_t> PictureOfShown(const char* tablesName, const ShownFile& shown,
                                    const Palette& palette);
// The same of a file of tables; what ShowFile refuses ends the program.
std::vector<uint8_t> TablesToPicture(const char* tablesName, std::span<const uint8_t> tables,
                                     const Palette& palette);

// The tables a 256-wide picture holds, then the bytes of its
// kTrailingChunk: the indices of an indexed one whose colour table is the
// palette at every entry used; any other's pixels each as the palette entry
// of exactly its colour, where the palette holds it more than once the
// entry existing has at that place if it is one of them, else the lowest.
// Another width, an index past the picture's colour table, a pixel whose
// colour the palette lacks, or a chunk of a whole table or more ends the
// program through FatalError.
std::vector<uint8_t> PictureToTables(const char* pictureName, const PngPicture& picture,
                                     const char* paletteName, const Palette& palette,
                                     std::span<const uint8_t> existing);

// The engine's file a picture's rows make, taken as PictureToTables takes
// them (the existing output's rows settling repeated colours), with the
// bytes kept beside them (the picture's chunks', or those of the existing
// output it comes back onto), put together and checked as RebuiltFile
// says.
std::vector<uint8_t> PictureToFile(const char* pictureName, const PngPicture& picture,
                                   const char* paletteName, const Palette& palette,
                                   std::span<const uint8_t> existingRows,
                                   std::span<const uint8_t> layout,
                                   std::span<const uint8_t> trailing);

// "1 table" or "3 tables", as the messages count them.
std::string CountOfTables(size_t count);

int LumpicMain(int argc, char** argv);

}  // namespace lumpic
