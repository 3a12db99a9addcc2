// lumpic's comparison of two files of tables: how many entries of each
// table are the same, which colour differs most and by how much in OKLab,
// and a picture of the two side by side where the differences stand out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/palette.h"

namespace lumpic {

// One table of the bytes compared; the last is partial when those bytes are
// not whole tables.
struct TableComparison {
  int same;                // entries equal in both files
  int entries;             // entries compared: 256, or fewer in a partial last table
  int worstColor;          // the column whose two entries differ most (the lowest of
                           // equals), -1 when none differ
  double worstDifference;  // the OKLab difference of that column's entries
};

// The first bytes the two files have, as many as the shorter holds, table
// by table. The OKLab difference of two entries is the Euclidean distance
// in OKLab (lightness from 0 to 1) between their colours in the palette.
std::vector<TableComparison> CompareTables(std::span<const uint8_t> first,
                                           std::span<const uint8_t> second, const Palette& palette);

// What a comparison prints: a line per table that differs, a line on the
// lengths when they differ, and the summary line. Two files of whole
// 65,536-byte tables are read as blend tables, said in a first line: a
// table of 256 rows, each row a background colour ("table 0 background 3"),
// each column a foreground colour; other files as levels of 256 colours.
std::string ComparisonReport(const std::vector<TableComparison>& tables, const char* firstName,
                             size_t firstLength, const char* secondName, size_t secondLength);

// Whether the files are the same: the same length, every entry equal.
bool FilesAreTheSame(const std::vector<TableComparison>& tables, size_t firstLength,
                     size_t secondLength);

// Files of these lengths compared over a span of no bytes, or of more than
// kMostTables tables, end the program through FatalError naming the files.
void RefuseComparisonNoPictureHolds(const char* firstName, size_t firstLength,
                                    const char* secondName, size_t secondLength);

// The gap between the two files in the picture, in pixels.
constexpr int kPictureGap = 8;

// The bytes compared as an indexed 8-bit PNG in the palette's colours, one
// row a table: the first file's table in columns 0..255, the palette's
// darkest entry in the kPictureGap columns after, the second file's table
// in the 256 after that, and the darkest entry past the end of a partial
// last table. An entry equal in both files is shown dimmed, as the entry
// nearest to its colour at half brightness; one that differs as itself.
// A span no picture holds ends the program as
// RefuseComparisonNoPictureHolds says.
std::vector<uint8_t> ComparisonPicture(const char* firstName, std::span<const uint8_t> first,
                                       const char* secondName, std::span<const uint8_t> second,
                                       const Palette& palette);

}  // namespace lumpic
