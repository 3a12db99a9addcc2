// lumpic -S's sheet: the layout, each kind of table's pixels against the
// rule (a level, a translation then a level, a blend over a background, a
// level then a blend, transparent pixels left out), the numbers under the
// copies, and the paper and ink chosen from the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "formats/lbm_read.h"
#include "formats/lbm_write.h"
#include "formats/png_write.h"
#include "lumpic/digits.h"
#include "lumpic/sheet.h"
#include "tests/harness.h"

namespace {

using lumpic::SheetLayout;
using lumpic::SheetPicture;

TEST(LumpicSheet, CopiesLieEightARowWithMarginsGapsAndTheirNumbers) {
  struct Case {
    int width, height, first, count;
    int columns, rows, cellWidth, cellHeight;
    int64_t sheetWidth, sheetHeight;
  };
  const Case cases[] = {
      {320, 200, 0, 64, 8, 8, 320, 210, 2632, 1752},
      {320, 200, 0, 34, 8, 5, 320, 210, 2632, 1098},
      {4, 4, 0, 1, 1, 1, 5, 14, 21, 30},    // a cell as wide as a digit
      {2, 3, 98, 3, 3, 1, 17, 13, 83, 29},  // as wide as "100"
      {1, 1, 0, 9, 8, 2, 5, 11, 112, 46},   // a second row of one
  };
  for (const Case& c : cases) {
    const SheetLayout layout = lumpic::LayOutSheet(c.width, c.height, c.first, c.count);
    EXPECT_EQ(layout.columns, c.columns) << c.width << " x " << c.height << ", " << c.count;
    EXPECT_EQ(layout.rows, c.rows) << c.count;
    EXPECT_EQ(layout.cellWidth, c.cellWidth) << c.count;
    EXPECT_EQ(layout.cellHeight, c.cellHeight) << c.count;
    EXPECT_EQ(layout.width, c.sheetWidth) << c.count;
    EXPECT_EQ(layout.height, c.sheetHeight) << c.count;
  }
}

constexpr uint8_t kPaper = 250;
constexpr uint8_t kInk = 251;

// Two tables of each kind: 256-byte ones sending i to i + 10 and i + 20;
// blend ones giving background b and foreground f b + 3f and 5b + f.
std::vector<uint8_t> PlainTables() {
  std::vector<uint8_t> tables(512);
  for (int i = 0; i < 256; i++) {
    tables[i] = static_cast<uint8_t>(i + 10);
    tables[256 + i] = static_cast<uint8_t>(i + 20);
  }
  return tables;
}

std::vector<uint8_t> BlendTables() {
  std::vector<uint8_t> tables(2 * lumpic::kBlendTableBytes);
  for (int b = 0; b < 256; b++) {
    for (int f = 0; f < 256; f++) {
      tables[b * 256 + f] = static_cast<uint8_t>(b + 3 * f);
      tables[lumpic::kBlendTableBytes + b * 256 + f] = static_cast<uint8_t>(5 * b + f);
    }
  }
  return tables;
}

TEST(LumpicSheet, EachCopyIsThePictureThroughItsTable) {
  std::vector<uint8_t> light(256);  // a level doubling each entry
  for (int i = 0; i < 256; i++) light[i] = static_cast<uint8_t>(2 * i);
  const std::vector<uint8_t> plain = PlainTables(), blend = BlendTables();
  const SheetPicture background{2, 1, {7, 9}, -1};  // tiled: 7, 9, 7
  struct Case {
    const char* name;
    bool overBackground;
    bool lit;
    int transparent;
    std::vector<int> first, second;  // the copies' three pixels
  };
  const int p = kPaper;
  const Case cases[] = {
      {"a level", false, false, -1, {11, 12, 11}, {21, 22, 21}},
      {"a translation, then a level", false, true, -1, {22, 24, 22}, {42, 44, 42}},
      {"transparent pixels on paper", false, false, 2, {11, p, 11}, {21, p, 21}},
      {"a blend over the background", true, false, -1, {10, 15, 10}, {36, 47, 36}},
      {"a level, then a blend", true, true, -1, {13, 21, 13}, {37, 49, 37}},
      {"transparent pixels show the background", true, false, 2, {10, 9, 10}, {36, 9, 36}},
  };
  for (const Case& c : cases) {
    const SheetPicture picture{3, 1, {1, 2, 1}, c.transparent};
    const lumpic::SheetDrawing drawing{
        &picture,
        c.overBackground ? &background : nullptr,
        c.overBackground ? blend : plain,
        0,
        2,
        c.lit ? std::span<const uint8_t>(light) : std::span<const uint8_t>(),
        kPaper,
        kInk};
    const SheetLayout layout = lumpic::LayOutSheet(3, 1, 0, 2);
    const std::vector<uint8_t> sheet = lumpic::DrawSheet(drawing, layout);
    const size_t top = 8 * layout.width;  // both copies' row
    for (int x = 0; x < 3; x++) {
      EXPECT_EQ(sheet[top + 8 + x], c.first[x]) << c.name << ", pixel " << x;
      EXPECT_EQ(sheet[top + 21 + x], c.second[x]) << c.name << ", pixel " << x;
    }
  }
}

// A number written alone on paper, for comparing with a sheet's.
std::vector<uint8_t> Written(int number) {
  const int width = lumpic::NumberWidth(number);
  std::vector<uint8_t> box(static_cast<size_t>(width) * lumpic::kDigitHeight, kPaper);
  lumpic::WriteNumber(number, 0, 0, kInk, box, width);
  return box;
}

TEST(LumpicSheet, TheDigitsAreTenShapesSixPixelsApart) {
  std::set<std::string> shapes;  // as strings: g++ -O3 warns falsely on sets of vectors
  for (int digit = 0; digit < 10; digit++) {
    const std::vector<uint8_t> shape = Written(digit);
    EXPECT_NE(std::count(shape.begin(), shape.end(), kInk), 0) << digit;
    shapes.insert(std::string(shape.begin(), shape.end()));
  }
  EXPECT_EQ(shapes.size(), 10u);
  // "11" is "1", a blank column, "1".
  const std::vector<uint8_t> one = Written(1), eleven = Written(11);
  for (int row = 0; row < lumpic::kDigitHeight; row++) {
    for (int x = 0; x < 11; x++) {
      const uint8_t expected = x == 5 ? kPaper : one[row * 5 + x % 6];
      EXPECT_EQ(eleven[row * 11 + x], expected) << row << ", " << x;
    }
  }
  EXPECT_EQ(lumpic::NumberWidth(0), 5);
  EXPECT_EQ(lumpic::NumberWidth(16383), 29);
}

// Ten copies of one pixel numbered 5 to 14: each number under its copy at
// its left edge, and paper everywhere else.
TEST(LumpicSheet, EachCopyHasItsNumberUnderItAndPaperAround) {
  const SheetPicture picture{1, 1, {3}, -1};
  std::vector<uint8_t> tables(10 * 256, 40);
  const lumpic::SheetDrawing drawing{&picture, nullptr, tables, 5, 10, {}, kPaper, kInk};
  const SheetLayout layout = lumpic::LayOutSheet(1, 1, 5, 10);
  ASSERT_EQ(layout.cellWidth, 11);
  const std::vector<uint8_t> sheet = lumpic::DrawSheet(drawing, layout);
  std::vector<uint8_t> expected(sheet.size(), kPaper);
  for (int copy = 0; copy < 10; copy++) {
    const int left = 8 + copy % 8 * 19, top = 8 + copy / 8 * 19;
    expected[top * layout.width + left] = 40;
    const std::vector<uint8_t> number = Written(5 + copy);
    const int width = lumpic::NumberWidth(5 + copy);
    for (int row = 0; row < lumpic::kDigitHeight; row++) {
      for (int x = 0; x < width; x++) {
        expected[(top + 4 + row) * layout.width + left + x] = number[row * width + x];
      }
    }
  }
  EXPECT_TRUE(sheet == expected);
}

TEST(LumpicSheet, PaperIsTheEntryNearestBlackAndInkNearestWhite) {
  Palette palette;
  palette.count = 8;
  const uint8_t colors[8][3] = {{90, 90, 90}, {5, 0, 0},     {0, 5, 0},       {250, 250, 250},
                                {0, 0, 5},    {255, 255, 0}, {250, 250, 250}, {40, 40, 40}};
  for (int i = 0; i < 8; i++) std::copy_n(colors[i], 3, palette.colors.begin() + 3 * i);
  palette.colors[3 * 9] = 255;  // past the count: never chosen, nor the black there
  palette.colors[3 * 9 + 1] = 255;
  palette.colors[3 * 9 + 2] = 255;
  const lumpic::SheetColors sheetColors = lumpic::ColorsOfSheet(palette);
  EXPECT_EQ(sheetColors.paper, 1);  // ties to the lowest
  EXPECT_EQ(sheetColors.ink, 3);
}

// A 2 x 2 picture of entries 0, 1, 5, 9 as an LBM and as an indexed PNG,
// their transparency each way the files say it.
TEST(LumpicSheet, APicturesTransparentEntryIsTheOneItsFileGives) {
  const std::vector<uint8_t> pixels = {0, 1, 5, 9};
  Palette palette;
  auto lbm = [&](uint8_t masking, uint16_t transparent) {
    LbmPicture picture;
    picture.pixels = pixels;
    picture.width = picture.height = 2;
    picture.palette = palette;
    picture.header = {2, 2, 0, 0, 8, masking, 0, 0, transparent, 10, 11, 320, 200};
    return EncodeLbm(picture);
  };
  auto png = [&](std::vector<uint8_t> alphas) {
    std::vector<uint8_t> file;
    std::string reason;
    EXPECT_TRUE(
        EncodeIndexedPng(pixels.data(), 2, 2, palette.colors.data(), &file, &reason, {}, alphas));
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int transparent;
  };
  const Case cases[] = {
      {"an LBM's transparent colour", lbm(2, 5), 5},
      {"an LBM's colour, not transparent by its masking", lbm(0, 5), -1},
      {"an LBM's colour past the entries", lbm(2, 300), -1},
      {"a PNG's first entry of alpha 0", png({255, 0, 128, 0}), 1},
      {"a PNG of no alpha 0", png({255, 128}), -1},
      {"a PNG of no tRNS", png({}), -1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("picture"), std::string(c.file.begin(), c.file.end()));
    const SheetPicture picture = lumpic::ReadSheetPicture(dir.File("picture").c_str(), palette);
    EXPECT_EQ(picture.transparent, c.transparent) << c.name;
    EXPECT_EQ(picture.width, 2) << c.name;
    EXPECT_TRUE(picture.pixels == pixels) << c.name;
  }
}

}  // namespace
