// lumpic's conversions in-process: the tables a picture gives, with the
// palette's duplicate colours settled by the existing file, an indexed
// picture's own colour table, the bytes after the last whole table, and the
// refusals of pictures and tables it cannot take.
#include "lumpic/lumpic.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/harness.h"

namespace lumpic {
namespace {

// Entry i is (i, 2i, 3i) in 8 bits, except that 9 and 200 repeat entry 4's
// colour, so colour (4, 8, 12) is held by 4, 9 and 200.
Palette PaletteWithRepeats() {
  Palette palette;
  for (int i = 0; i < 256; i++) {
    const int shown = i == 9 || i == 200 ? 4 : i;
    for (int k = 0; k < 3; k++) palette.colors[3 * i + k] = static_cast<uint8_t>(shown * (k + 1));
  }
  return palette;
}

// A truecolour picture 256 wide of the palette's colours of the indices.
PngPicture TruecolorOf(const std::vector<uint8_t>& indices, const Palette& palette) {
  PngPicture picture;
  picture.width = 256;
  picture.height = static_cast<int>(indices.size() / 256);
  for (uint8_t index : indices)
    picture.pixels.insert(picture.pixels.end(), palette.Color(index), palette.Color(index) + 3);
  return picture;
}

// An indexed picture 256 wide of the palette's colours of the indices, whose
// own colour table is the palette's entries in the order given: its entry j
// is the palette's entry order[j]. An index not in the order becomes the
// first entry of its colour.
PngPicture IndexedOf(const std::vector<uint8_t>& indices, const Palette& palette,
                     const std::vector<uint8_t>& order) {
  PngPicture picture;
  picture.width = 256;
  picture.height = static_cast<int>(indices.size() / 256);
  picture.indexed = true;
  picture.palette = Palette{{}, static_cast<int>(order.size())};
  for (size_t j = 0; j < order.size(); j++) {
    std::copy_n(palette.Color(order[j]), 3, &picture.palette.colors[3 * j]);
  }
  for (uint8_t index : indices) {
    auto at = std::find(order.begin(), order.end(), index);
    for (auto j = order.begin(); at == order.end() && j != order.end(); ++j) {
      if (std::equal(palette.Color(*j), palette.Color(*j) + 3, palette.Color(index))) at = j;
    }
    picture.pixels.push_back(static_cast<uint8_t>(at - order.begin()));
  }
  return picture;
}

std::vector<uint8_t> Ascending(size_t count) {
  std::vector<uint8_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

TEST(LumpicPicture, ARepeatedColourKeepsTheExistingEntryIfItIsOneOfThem) {
  const Palette palette = PaletteWithRepeats();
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
        [&] { tables = PictureToTables("p.png", picture, "pal", palette, c.existing); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    ASSERT_EQ(tables.size(), 512u) << c.what;
    EXPECT_EQ(tables[4], c.at4) << c.what;
    EXPECT_EQ(tables[9], c.at9) << c.what;
    EXPECT_EQ(tables[300], c.at300) << c.what;
    EXPECT_EQ(tables[301], 45) << c.what;
  }
}

// Two rows of entries 0 to 249, then 9 and 200 (which repeat 4's colour)
// in the places of 250 to 255, so those six are never used.
std::vector<uint8_t> TwoRowsWithRepeats() {
  std::vector<uint8_t> indices(512);
  for (size_t i = 0; i < indices.size(); i++) {
    indices[i] = static_cast<uint8_t>(i % 256 < 250 ? i % 256 : i % 2 ? 9 : 200);
  }
  return indices;
}

// Only a colour table that is the palette at the entries used gives the
// indices as they are (4, 9 and 200 kept apart); any other is taken by
// colour, as a truecolour picture is, the existing file settling repeats.
TEST(LumpicPicture, AnIndexedPictureKeepsItsIndicesOnlyWhereItsColourTableIsThePalette) {
  const Palette palette = PaletteWithRepeats();
  const std::vector<uint8_t> indices = TwoRowsWithRepeats();
  const std::vector<uint8_t> existing(512, 200);
  std::vector<uint8_t> reversed = Ascending(256);
  std::reverse(reversed.begin(), reversed.end());
  std::vector<uint8_t> eachColorOnce = Ascending(250);  // as a paint program merges repeats
  std::erase_if(eachColorOnce, [](uint8_t index) { return index == 9 || index == 200; });
  std::vector<uint8_t> byColor;
  RunCatchingExit([&] {
    byColor = PictureToTables("p.png", TruecolorOf(indices, palette), "pal", palette, existing);
  });
  ASSERT_EQ(byColor[9], 200);
  struct Case {
    const char* what;
    PngPicture picture;
    const std::vector<uint8_t>& tables;
  };
  PngPicture otherUnused = IndexedOf(indices, palette, Ascending(256));
  std::fill(otherUnused.palette.colors.begin() + 3 * 250, otherUnused.palette.colors.end(), 1);
  const Case cases[] = {
      {"the palette", IndexedOf(indices, palette, Ascending(256)), indices},
      {"the palette, other colours where unused", otherUnused, indices},
      {"the palette's first 250 entries", IndexedOf(indices, palette, Ascending(250)), indices},
      {"the palette reversed", IndexedOf(indices, palette, reversed), byColor},
      {"the colours used, each once", IndexedOf(indices, palette, eachColorOnce), byColor},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> tables;
    Outcome outcome = RunCatchingExit(
        [&] { tables = PictureToTables("p.png", c.picture, "pal", palette, existing); });
    ASSERT_FALSE(outcome.exited) << c.what << ": " << outcome.output;
    EXPECT_TRUE(tables == c.tables) << c.what;
  }
}

// A used entry of the picture's own table that the palette lacks is
// refused as a pixel of that colour is; an index past the table's end
// refuses the picture as damaged.
TEST(LumpicPicture, AnIndexedPictureOffThePaletteIsRefusedNamingTheFirstPixel) {
  const Palette palette = PaletteWithRepeats();
  const std::vector<uint8_t> indices = TwoRowsWithRepeats();
  PngPicture offEntry = IndexedOf(indices, palette, Ascending(256));
  offEntry.palette.colors[3 * 200] = 1;  // used at (200, 0), (250, 0), (252, 0), ...
  PngPicture unusedOff = offEntry;
  std::replace(unusedOff.pixels.begin(), unusedOff.pixels.end(), 200, 4);
  unusedOff.palette.colors[3 * 7] = 2;
  PngPicture pastTheEnd = IndexedOf(indices, palette, Ascending(250));
  pastTheEnd.pixels[300] = 250;
  struct Case {
    const char* what;
    PngPicture picture;
    const char* message;
  };
  const Case cases[] = {
      {"an entry off the palette", offEntry,
       "p.png: pixel (200, 0) is #01080C, not in the palette pal; 8 pixels are off the palette\n"},
      {"one off the palette, another unused", unusedOff,
       "p.png: pixel (7, 0) is #020E15, not in the palette pal; 2 pixels are off the palette\n"},
      {"an index past the table", pastTheEnd,
       "p.png: damaged PNG: pixel (44, 1) has index 250, past its 250 colours\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome =
        RunCatchingExit([&] { PictureToTables("p.png", c.picture, "pal", palette, {}); });
    EXPECT_EQ(outcome.status, 1) << c.what;
    EXPECT_EQ(outcome.output, c.message) << c.what;
  }
}

// The whole picture is looked at before anything is refused: the first
// pixel off the palette in row order, and the count of all of them.
TEST(LumpicPicture, PixelsOffThePaletteAreRefusedNamingTheFirst) {
  const Palette palette = PaletteWithRepeats();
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
        RunCatchingExit([&] { PictureToTables("p.png", picture, "pal", palette, {}); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.message);
  }
}

TEST(LumpicPicture, AnotherWidthIsRefusedNamingIt) {
  const Palette palette = PaletteWithRepeats();
  for (int width : {255, 257, 1}) {
    PngPicture picture = IndexedOf(std::vector<uint8_t>(width), palette, Ascending(256));
    picture.width = width;
    picture.height = 1;
    Outcome outcome =
        RunCatchingExit([&] { PictureToTables("p.png", picture, "pal", palette, {}); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "p.png is " + std::to_string(width) +
                                  " pixels wide: a picture of tables is 256 wide\n");
  }
}

TEST(LumpicTables, FromOneTableToTheTallestPictureMakeAPicture) {
  const Palette palette = PaletteWithRepeats();
  struct Case {
    size_t length;
    const char* message;
  };
  const Case cases[] = {
      {0, "t.lmp is empty\n"},
      {255, "t.lmp is 255 bytes long: not a whole number of 256-byte tables\n"},
      {256 * 16385,
       "t.lmp is 4194560 bytes long: more than 16384 tables, the most a picture holds\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome =
        RunCatchingExit([&] { TablesToPicture("t.lmp", std::vector<uint8_t>(c.length), palette); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.message);
  }
  std::vector<uint8_t> png;
  Outcome outcome = RunCatchingExit(
      [&] { png = TablesToPicture("t.lmp", std::vector<uint8_t>(256 * 16384 + 255), palette); });
  EXPECT_FALSE(outcome.exited) << outcome.output;
  EXPECT_FALSE(png.empty());
}

// The bytes after the last whole table ride in the picture's own chunk and
// come back after the tables; whole tables make a picture without one.
TEST(LumpicTables, BytesAfterTheLastWholeTableComeBackFromThePicture) {
  const Palette palette = PaletteWithRepeats();
  const std::string chunkType(kTrailingChunk);
  for (size_t length : {256, 257, 511, 16384, 16385}) {
    std::vector<uint8_t> tables(length);
    for (size_t i = 0; i < length; i++) tables[i] = static_cast<uint8_t>(i * 7 + i / 256);
    std::vector<uint8_t> png;
    PngPicture picture;
    std::vector<uint8_t> back;
    Outcome outcome = RunCatchingExit([&] {
      png = TablesToPicture("t.lmp", tables, palette);
      picture = DecodePng("t.png", png);
      back = PictureToTables("t.png", picture, "pal", palette, {});
    });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(picture.height, static_cast<int>(length / 256));
    EXPECT_EQ(picture.trailing.size(), length % 256);
    EXPECT_EQ(std::string(png.begin(), png.end()).find(chunkType) != std::string::npos,
              length % 256 != 0)
        << length;
    EXPECT_TRUE(back == tables) << length;
  }
  PngPicture picture = IndexedOf(std::vector<uint8_t>(256), palette, Ascending(256));
  picture.trailing.assign(256, 1);
  Outcome outcome = RunCatchingExit([&] { PictureToTables("p.png", picture, "pal", palette, {}); });
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output,
            "p.png: damaged PNG: its lmPt chunk holds 256 bytes, a whole table or more\n");
}

}  // namespace
}  // namespace lumpic
