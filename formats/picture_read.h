// "A picture or a palette": the input of chromo, lumbrel and lumpic, and of
// tintor's palette, recognised by its content, never by its name: an LBM,
// indexed PNG or 256-colour PCX picture, a GIMP, JASC, Paint.NET or hex text
// palette, an Adobe colour table (ACT), Build's palette file (PALETTE.DAT,
// either form), a palette of Build's lookup file (LOOKUP.DAT) named as
// "<file>:<palette>", or a raw palette (a whole number of 768-byte
// palettes, of which the first is used).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/palette.h"
#include "files/file_io.h"

struct PictureOrPalette {
  Palette palette;              // with the colours the file gives
  std::vector<uint8_t> pixels;  // width x height, rows from the top; empty for a palette alone
  int width = 0;
  int height = 0;
};

// Reads the file, or standard input for "-", or the lookup file's palette
// that ReadLookupRequest reads; anything it cannot read ends the program
// through FatalError, an empty file as the EmptyInput says, a palette of no
// colours with "<name> holds no colours".
PictureOrPalette ReadPictureOrPalette(const char* fileName, EmptyInput empty);

// A name "<file>:<palette>" where no file has the whole name and the part
// before the last ':' is a regular file: the palette (water, slime, title,
// logo or ending, any case, or 1 to 5) of that lookup file. A file there
// that is no lookup file, or a word that names no palette, ends the
// program through FatalError; any other name gives nothing.
std::optional<Palette> ReadLookupRequest(const char* fileName);
// Whether the input name reads the file (SameFile): a lookup request reads
// its lookup file.
bool InputIsFile(const char* inputName, const char* fileName);

// The same on a file image in memory; the name is only used in messages.
PictureOrPalette DecodePictureOrPalette(const char* fileName, std::span<const uint8_t> image);

// Whether the file image is one of the kinds above other than a raw palette:
// an LBM, a PNG, a PCX, a text palette (one with faulty lines too), an ACT
// file with its colour count, a palette file, or a lookup file (which the
// reader refuses, for want of a palette's name).
bool IsPictureOrPaletteOfAKind(std::span<const uint8_t> image);

// For a tool that matches colours: one line on standard error when the
// palette of the file named has fewer than 256 colours, which says that
// the entries past them are never chosen.
void ReportShortPalette(const char* fileName, int colorCount);
// The highest entry a match of low..high may choose in a palette of
// colorCount colours: high, lowered to the last colour. A low past the last
// colour leaves none and ends the program through FatalError.
int LastChoosableEntry(const char* fileName, int low, int high, int colorCount);

// What chromo and lumbrel show for a palette alone, which has no picture:
// gives it one of 320 x 192 pixels, its 256 colours as a 16 x 16 grid of
// swatches of 20 x 12 pixels, colour row * 16 + column. A picture is left
// as it is.
void GiveSwatchesToPalette(PictureOrPalette* input);
