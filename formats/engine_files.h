// The files particular engines load that hold a palette and tables
// together: Build's palette file (PALETTE.DAT, with its shade count, and
// the older 41,600-byte one without), and its lookup file (LOOKUP.DAT).
// Both hold their palettes in 6-bit terms (0 to 63). They are told by
// their lengths and content, never by their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/palette.h"

constexpr size_t kTranslucencyBytes = 65536;
// A palette file: the palette, the shade count (16-bit little-endian), the
// shade rows, the translucency table, then nothing or the extension.
constexpr size_t kShadeCountAt = kPaletteBytes;
constexpr size_t kShadesAt = kPaletteBytes + 2;
constexpr int kMostShades = 256;
// The extension: the 12-byte name, a count byte, per table its index byte
// and its 65,536 bytes, then, optionally, one byte: the base-2 logarithm
// (1 to 7) of the number of alpha tables.
constexpr char kMoreBlendTab[] = "MoreBlendTab";
constexpr size_t kMoreBlendTabName = sizeof kMoreBlendTab - 1;
// The older palette file: the palette, 32 shade rows, and half a
// translucency table (row i holding entries i + 1 to 255, the table being
// mirrored and its diagonal i).
constexpr size_t kOldPaletteDatBytes = 41600;
constexpr int kOldShadeCount = 32;
constexpr size_t kHalfTableBytes = 32640;

// The lookup file: a count byte, per remap its palette number byte and its
// 256 bytes, then five palettes (water, slime, title, logo, ending).
constexpr int kLookupPalettes = 5;
extern const char* const kLookupPaletteNames[kLookupPalettes];

// Where a file's 256-byte rows lie: count whole rows from start on; the
// bytes before and after are the file's own, kept as they are.
struct RowsInFile {
  size_t start = 0;
  int count = 0;
};

// What a palette file holds, as offsets into its image.
struct PaletteDatLayout {
  int shadeCount = 0;
  bool old = false;             // the 41,600-byte form, no count
  size_t tableAt = 0;           // the translucency table, or the half table
  size_t extensionAt = 0;       // the extension's name; the file's length when none
  int extensionTables = 0;      // the extension's tables
  int alphaLogarithm = 0;       // its last byte, 0 when it has none
};

// A palette of 6-bit terms as 8-bit ones (each << 2), 256 colours; and
// back (each >> 2).
Palette PaletteOfSixBitTerms(std::span<const uint8_t> terms);
void SixBitTermsOf(const Palette& palette, uint8_t* terms);
// Whether 768 bytes are all 6-bit terms.
bool AreSixBitTerms(std::span<const uint8_t> terms);

// The layout of a palette file, nothing when the image is not one: its
// palette of 6-bit terms, and either a count of 1 to 256 with every part
// whole and nothing after them but a whole extension, or exactly 41,600
// bytes.
std::optional<PaletteDatLayout> ReadPaletteDatLayout(std::span<const uint8_t> image);
// The shade rows of a palette file; and the rows it shows as a picture:
// the shades, then for the form with a count the 256 rows of the
// translucency table that follow them.
RowsInFile ShadeRows(const PaletteDatLayout& layout);
RowsInFile ShownRows(const PaletteDatLayout& layout);

// Whether the image is a lookup file: its count of remaps and their bytes,
// and five palettes of 6-bit terms, nothing more.
bool IsLookupDat(std::span<const uint8_t> image);
// Palette which (0 to 4, in kLookupPaletteNames' order) of a lookup file.
Palette LookupPalette(std::span<const uint8_t> image, int which);
// The number (0 to 4) of the palette a name (any case) or a digit 1 to 5
// names, -1 for none.
int LookupPaletteNumber(const char* word);
