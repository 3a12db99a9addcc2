// lumpic's conversions in-process: the tables a picture gives, with the
// palette's duplicate colours settled by the existing file, and the
// refusals of pictures and tables it cannot take.
#include "converter/lumpic.h"

#include <gtest/gtest.h>

#include "tests/harness.h"

namespace lumpic {
namespace {

// Entry i is (i, 2i, 3i) in 8 bits, except that 9 and 200 repeat entry 4's
// colour, so colour (4, 8, 12) is held by 4, 9 and 200.
std::vector<uint8_t> PaletteWithRepeats() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; i++) {
    const int shown = i == 9 || i == 200 ? 4 : i;
    for (int k = 0; k < 3; k++) palette[3 * i + k] = static_cast<uint8_t>(shown * (k + 1));
  }
  return palette;
}

// A truecolour picture 256 wide of the palette's colours of the indices.
PngPicture TruecolorOf(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette) {
  PngPicture picture{256, static_cast<int>(indices.size() / 256), false, {}, {}};
  for (uint8_t index : indices)
    picture.pixels.insert(picture.pixels.end(), &palette[3 * index], &palette[3 * index + 3]);
  return picture;
}

TEST(LumpicPicture, ARepeatedColourKeepsTheExistingEntryIfItIsOneOfThem) {
  const std::vector<uint8_t> palette = PaletteWithRepeats();
  std::vector<uint8_t> indices(512);
  for (size_t i = 0; i < indices.size(); i++) indices[i] = static_cast<uint8_t>(i);
  indices[300] = 200;
  const PngPicture picture = TruecolorOf(indices, palette);
  struct Case {
    const char* what;
    std::vector<uint8_t> existing;
    uint8_t at4, at9, at300;  // the entries given for (4, 0), (9, 0) and (44, 1)
  };
  std::vector<uint8_t> shifted(indices);
  shifted[4] = 9;
  shifted[9] = 5;  // not a holder of the colour: the lowest holder
  const Case cases[] = {
      {"no existing file", {}, 4, 4, 4},
      {"the same tables", indices, 4, 9, 200},
      {"other entries at those places", shifted, 9, 4, 200},
      {"an existing file too short to reach the second row",
       std::vector<uint8_t>(indices.begin(), indices.begin() + 256), 4, 9, 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> tables;
    Outcome outcome = RunCatchingExit(
        [&] { tables = PictureToTables("p.png", picture, "pal", palette.data(), c.existing); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    ASSERT_EQ(tables.size(), 512u) << c.what;
    EXPECT_EQ(tables[4], c.at4) << c.what;
    EXPECT_EQ(tables[9], c.at9) << c.what;
    EXPECT_EQ(tables[300], c.at300) << c.what;
    EXPECT_EQ(tables[301], 45) << c.what;
  }
}

TEST(LumpicPicture, AnIndexedPictureGivesItsIndicesWhateverTheirColours) {
  PngPicture picture{256, 2, true, std::vector<uint8_t>(512, 9), std::vector<uint8_t>(768)};
  picture.pixels[511] = 200;
  std::vector<uint8_t> tables;
  const std::vector<uint8_t> palette = PaletteWithRepeats();
  RunCatchingExit([&] {
    tables = PictureToTables("p.png", picture, "pal", palette.data(), std::vector<uint8_t>(512, 4));
  });
  EXPECT_EQ(tables, picture.pixels);
}

// The whole picture is looked at before anything is refused: the first
// pixel off the palette in row order, and the count of all of them.
TEST(LumpicPicture, PixelsOffThePaletteAreRefusedNamingTheFirst) {
  const std::vector<uint8_t> palette = PaletteWithRepeats();
  struct Case {
    std::vector<size_t> off;
    const char* message;
  };
  const Case cases[] = {
      {{700},
       "p.png: pixel (188, 2) is #010000, not in the palette pal; 1 pixel is off the palette\n"},
      {{767, 3, 256},
       "p.png: pixel (3, 0) is #010000, not in the palette pal; 3 pixels are off the palette\n"},
  };
  for (const Case& c : cases) {
    PngPicture picture = TruecolorOf(std::vector<uint8_t>(768, 0), palette);
    for (size_t at : c.off) picture.pixels[3 * at] = 1;
    Outcome outcome =
        RunCatchingExit([&] { PictureToTables("p.png", picture, "pal", palette.data(), {}); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.message);
  }
}

TEST(LumpicPicture, AnotherWidthIsRefusedNamingIt) {
  const std::vector<uint8_t> palette = PaletteWithRepeats();
  for (int width : {255, 257, 1}) {
    PngPicture picture{width, 1, true, std::vector<uint8_t>(width), std::vector<uint8_t>(768)};
    Outcome outcome =
        RunCatchingExit([&] { PictureToTables("p.png", picture, "pal", palette.data(), {}); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "p.png is " + std::to_string(width) +
                                  " pixels wide: a picture of tables is 256 wide\n");
  }
}

TEST(LumpicTables, OnlyAWholeNumberOfTablesMakesAPicture) {
  const std::vector<uint8_t> palette = PaletteWithRepeats();
  struct Case {
    size_t length;
    const char* message;
  };
  const Case cases[] = {
      {0, "t.lmp is 0 bytes long: not a whole number of 256-byte tables\n"},
      {255, "t.lmp is 255 bytes long: not a whole number of 256-byte tables\n"},
      {8705, "t.lmp is 8705 bytes long: not a whole number of 256-byte tables\n"},
      {256 * 16385,
       "t.lmp is 4194560 bytes long: more than 16384 tables, the most a picture holds\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunCatchingExit(
        [&] { TablesToPicture("t.lmp", std::vector<uint8_t>(c.length), palette.data()); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.message);
  }
  std::vector<uint8_t> png;
  Outcome outcome = RunCatchingExit(
      [&] { png = TablesToPicture("t.lmp", std::vector<uint8_t>(256 * 16384), palette.data()); });
  EXPECT_FALSE(outcome.exited) << outcome.output;
  EXPECT_FALSE(png.empty());
}

}  // namespace
}  // namespace lumpic
