// lumpic -S: a picture drawn through each table of a file, the copies side
// by side on one sheet, each with its table's number under it, so that a
// whole ramp of light levels, tints or translations is seen at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"

namespace lumpic {

// The sheet's layout, in pixels: a margin around the whole, a gap between
// copies across and down, at most kSheetColumns copies a row; under each
// copy, kLabelGap blank rows and then its number in the digit font.
constexpr int kSheetMargin = 8;
constexpr int kSheetGap = 8;
constexpr int kSheetColumns = 8;
constexpr int kLabelGap = 3;
// The widest and highest sheet made: the largest picture the kit reads.
constexpr int kLargestSheet = 16384;

constexpr size_t kBlendTableBytes = 65536;

struct SheetLayout {
  int columns;
  int rows;
  int cellWidth;   // the picture's width, or the widest number's if wider
  int cellHeight;  // the picture's height, kLabelGap and a digit's height
  int64_t width;
  int64_t height;
};

// The layout of count copies of a picture, numbered from first: copy i
// (from 0) at column i % columns and row i / columns, its top left corner
// at margin + column * (cellWidth + gap), margin + row * (cellHeight +
// gap); its number at the copy's left edge, kLabelGap rows under it.
SheetLayout LayOutSheet(int pictureWidth, int pictureHeight, int first, int count);

// A picture as the sheet draws it: palette indices, rows from the top.
struct SheetPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int transparent = -1;  // the index left out, or -1 for none
};

// The picture of a file (or standard input for "-") as a sheet draws it:
// an LBM's indices, with its transparent colour when its masking says so
// (2); an indexed PNG's, with its first entry of alpha 0; a PCX's; a
// truecolour PNG's colours matched to the palette's nearest (squared RGB,
// ties to the lowest), said in one line on standard error. A palette
// alone, or an LBM of a compression not read, ends the program through
// FatalError.
SheetPicture ReadSheetPicture(const char* fileName, const Palette& palette);

// What a sheet draws: the picture through count tables, numbered from
// first, of 256 bytes each (pixel table[index]) or, over a background, of
// kBlendTableBytes (pixel table[background * 256 + index]). A light level,
// when given, comes after a 256-byte table (light[table[index]]) and before
// a blend table (table[background * 256 + light[index]]). The picture's
// transparent pixels are left out: the background's own pixel shows, or
// the sheet's paper without one. The background is tiled from its top left
// corner under a picture of another size.
struct SheetDrawing {
  const SheetPicture* picture;
  const SheetPicture* background;  // nullptr for 256-byte tables
  std::span<const uint8_t> tables;
  int first;
  int count;
  std::span<const uint8_t> light;  // 256 bytes, or empty for none
  uint8_t paper;                   // the margins, the gaps, and what nothing is drawn on
  uint8_t ink;                     // the numbers
};

// The sheet's pixels, LayOutSheet's width x height, rows from the top.
std::vector<uint8_t> DrawSheet(const SheetDrawing& drawing, const SheetLayout& layout);

// The entries of the palette's colours nearest black (the paper) and white
// (the ink), ties to the lowest.
struct SheetColors {
  uint8_t paper;
  uint8_t ink;
};
SheetColors ColorsOfSheet(const Palette& palette);

// What a run of lumpic -S is given; the null names and -1 numbers are
// flags not given.
struct SheetSettings {
  const char* tablesFile;
  const char* tableRun;  // the -N argument, or nullptr for every table
  const char* backgroundFile;
  const char* colormapFile;
  int level;
  int transparent;
  const char* paletteFile;
  const char* sheetFile;
  const char* pictureFile;
};

// Reads everything, draws the sheet, writes it whole as an indexed PNG in
// the palette's colours (SaveOutputFile) and prints one line saying so.
// Anything refused ends the program through FatalError, nothing written.
// Returns the exit status.
int WriteSheet(const SheetSettings& settings);

}  // namespace lumpic
