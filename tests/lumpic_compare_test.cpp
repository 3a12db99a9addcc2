// lumpic's comparison in-process: the lines it prints for files the same,
// differing and of different lengths, and the pixels of its picture.
#include <gtest/gtest.h>

#include "lumpic/compare.h"
#include "formats/png_read.h"

namespace lumpic {
namespace {

// Entry i is the grey (i, i, i): entries 0 and 255 are an OKLab difference
// of 1 apart, and the colour of i at half brightness is entry i / 2.
Palette GreyPalette() {
  Palette palette;
  for (size_t i = 0; i < palette.colors.size(); i++)
    palette.colors[i] = static_cast<uint8_t>(i / 3);
  return palette;
}

// Three tables of zeros with some entries changed, as (offset, entry).
std::vector<uint8_t> Changed(std::vector<std::pair<size_t, uint8_t>> changes) {
  std::vector<uint8_t> tables(3 * 256, 0);
  for (const auto& [at, entry] : changes) tables[at] = entry;
  return tables;
}

TEST(LumpicCompare, ALinePerTableThatDiffersThenTheSummary) {
  const Palette palette = GreyPalette();
  const std::vector<uint8_t> zeros = Changed({});
  struct Case {
    std::vector<uint8_t> first, second;
    std::string report;
    bool same;
  };
  const Case cases[] = {
      {zeros, zeros, "3 tables: 768 of 768 entries the same (100.00%)\n", true},
      // Level 1's colour 9 differs most: more than its colour 3, as much as
      // its colour 20 and level 2's colour 4, which come after it.
      {zeros, Changed({{0, 1}, {256 + 3, 1}, {256 + 9, 255}, {256 + 20, 255}, {512 + 4, 255}}),
       "level 0: 255 of 256 the same; worst colour 0, OKLab difference 0.067\n"
       "level 1: 253 of 256 the same; worst colour 9, OKLab difference 1.000\n"
       "level 2: 255 of 256 the same; worst colour 4, OKLab difference 1.000\n"
       "3 tables: 763 of 768 entries the same (99.34%); worst OKLab difference 1.000, level 1 "
       "colour 9\n",
       false},
      // Compared over the shorter, its last table partial.
      {zeros, std::vector<uint8_t>(300, 0),
       "first is 768 bytes long and second 300: compared over the first 300\n"
       "1 table and 44 bytes: 300 of 300 entries the same (100.00%)\n",
       false},
      {std::vector<uint8_t>(257, 0), Changed({{256, 255}}),
       "level 1: 0 of 1 the same; worst colour 0, OKLab difference 1.000\n"
       "first is 257 bytes long and second 768: compared over the first 257\n"
       "1 table and 1 byte: 256 of 257 entries the same (99.61%); worst OKLab difference 1.000, "
       "level 1 colour 0\n",
       false},
      {{}, {}, "0 tables: 0 of 0 entries the same (100.00%)\n", true},
  };
  for (const Case& c : cases) {
    const std::vector<TableComparison> tables = CompareTables(c.first, c.second, palette);
    EXPECT_EQ(ComparisonReport(tables, "first", c.first.size(), "second", c.second.size()),
              c.report);
    EXPECT_EQ(FilesAreTheSame(tables, c.first.size(), c.second.size()), c.same) << c.report;
  }
  // Files of whole 65,536-byte tables are blend tables: a row is a
  // background colour of a table, a column a foreground colour.
  const std::vector<uint8_t> blend(2 * 65536, 0);
  std::vector<uint8_t> changed = blend;
  changed[65536 + 3 * 256 + 9] = 255;
  const std::string blendReading =
      "Read as blend tables: 65536 bytes a table, a row of 256 foreground colours for each "
      "background colour\n";
  const Case blendCases[] = {
      {blend, changed,
       blendReading +
           "table 1 background 3: 255 of 256 the same; worst foreground 9, OKLab difference 1.000\n"
           "2 tables: 131071 of 131072 entries the same (99.99%); worst OKLab difference 1.000, "
           "table 1 background 3 foreground 9\n",
       false},
      {std::vector<uint8_t>(changed.begin(), changed.begin() + 65536), changed,
       blendReading +
           "first is 65536 bytes long and second 131072: compared over the first 65536\n"
           "1 table: 65536 of 65536 entries the same (100.00%)\n",
       false},
      // One file that is not whole blend tables: levels, as any other.
      {std::vector<uint8_t>(65536 + 256, 0), blend,
       "first is 65792 bytes long and second 131072: compared over the first 65792\n"
       "257 tables: 65792 of 65792 entries the same (100.00%)\n",
       false},
  };
  for (const Case& c : blendCases) {
    const std::vector<TableComparison> tables = CompareTables(c.first, c.second, palette);
    EXPECT_EQ(ComparisonReport(tables, "first", c.first.size(), "second", c.second.size()),
              c.report);
  }
  // A name of any length is said whole.
  const std::string path = std::string(2000, 'd') + "/a.lmp";
  EXPECT_EQ(ComparisonReport({}, path.c_str(), 1, "b", 0).substr(0, path.size() + 20),
            path + " is 1 byte long and ");
}

// One table and ten entries, column c holding entry c; the second file has
// entry 200 at colour 7.
TEST(LumpicCompare, ThePictureShowsEntriesThatDifferAsThemselvesTheRestDimmed) {
  const Palette palette = GreyPalette();
  std::vector<uint8_t> first(266);
  for (size_t at = 0; at < first.size(); at++) first[at] = static_cast<uint8_t>(at % 256);
  std::vector<uint8_t> second = first;
  second[7] = 200;
  const std::vector<uint8_t> png = ComparisonPicture("first", first, "second", second, palette);
  const PngPicture picture = DecodePng("picture", png);
  ASSERT_TRUE(picture.indexed);
  ASSERT_EQ(picture.width, 2 * 256 + kPictureGap);
  ASSERT_EQ(picture.height, 2);
  EXPECT_TRUE(picture.palette.colors == palette.colors);
  const auto pixel = [&](int x, int y) { return picture.pixels[y * picture.width + x]; };
  const int right = 256 + kPictureGap;
  EXPECT_EQ(pixel(7, 0), 7);
  EXPECT_EQ(pixel(right + 7, 0), 200);
  EXPECT_EQ(pixel(8, 0), 4);
  EXPECT_EQ(pixel(right + 8, 0), 4);
  EXPECT_EQ(pixel(255, 0), 127);
  EXPECT_EQ(pixel(right + 255, 0), 127);
  EXPECT_EQ(pixel(9, 1), 4);
  // The gap, and the row past the partial table's end: the darkest entry.
  const std::pair<int, int> darkest[] = {{256, 0}, {right - 1, 1}, {10, 1}, {right + 10, 1}};
  for (const auto& [x, y] : darkest) EXPECT_EQ(pixel(x, y), 0) << x << ", " << y;
}

}  // namespace
}  // namespace lumpic
