// lumpic -R's redrawing of one picture: the indices through the table, the
// new palette, a PNG's alphas and an LBM's transparent colour moved with the
// entries, the kind kept, and what is not a picture it redraws refused.
#include "lumpic/redraw.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "formats/lbm_read.h"
#include "formats/lbm_write.h"
#include "formats/png_read.h"
#include "formats/png_write.h"
#include "tests/harness.h"
#include "tests/lbm_fixtures.h"

namespace {

using lumpic::MovedAlphas;
using lumpic::RedrawnPicture;

// The identity with the entries given sent elsewhere.
std::array<uint8_t, 256> TableSending(const std::map<int, int>& moves) {
  // The array starts uninitialised, so the identity loop has to fill it before the moves overwrite
  // single entries. Moves are one-way: {0, 5} sends 0 to 5 but leaves 5 on 5, so both land on 5
  // unless 5 is moved as well. Keys must lie in 0 to 255, since nothing checks them.
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; i++) table[i] = static_cast<uint8_t>(i);
  for (auto [from, to] : moves) table[from] = static_cast<uint8_t>(to);
  return table;
}

// Entries not listed stay false, through the empty braces; each one given must be in 0 to 255.
std::array<bool, 256> Used(const std::vector<int>& entries) {
  std::array<bool, 256> used{};
  for (int entry : entries) used[entry] = true;
  return used;
}

// An alpha list may be shorter than the palette: an entry past its end counts as opaque, and the
// expected list stops at its last entry that isn't 255.
struct AlphaCase {
  const char* name;
  std::map<int, int> moves;
  Bytes alphas;
  std::vector<int> used;
  Bytes moved;
  std::string line;  // on standard error
};

// Where several entries land on one, used ones outrank unused ones and then the lowest alpha wins.
// With 0 and 1 both sent to 2, alphas 40, 30, 200 and none of the three used, entry 2 takes 30;
// entries 0 and 1, which nothing reaches any more, become 255. Only a clash between used entries
// is reported, in one line, even when a third entry (9, alpha 128) shares the place.
TEST(LumpicRedraw, AlphasMoveWithTheirEntriesTheUsedAndTheLowestFirst) {
  const AlphaCase cases[] = {
      {"no tRNS", {{0, 5}}, {}, {0}, {}, ""},
      {"through the identity", {}, {0, 128}, {0, 1}, {0, 128}, ""},
      {"moved up", {{0, 3}, {3, 0}}, {0}, {0, 3}, {255, 255, 255, 0}, ""},
      {"moved down to the only one", {{7, 0}, {0, 7}}, {255, 255, 255, 255, 255, 255, 255, 0},
       {7}, {0}, ""},
      {"all opaque", {{1, 2}}, {255, 255}, {1}, {}, ""},
      {"a used opaque one keeps its place from an unused transparent one",
       {{0, 9}}, {0}, {9, 1}, {}, ""},
      {"unused ones alone give the lowest", {{0, 2}, {1, 2}}, {40, 30, 200}, {5},
       {255, 255, 30}, ""},
      {"two used ones of different alphas: the lowest, said",
       {{0, 9}, {4, 9}}, {0, 255, 255, 255, 255, 255, 255, 255, 255, 128}, {0, 4, 9},
       {255, 255, 255, 255, 255, 255, 255, 255, 255, 0},
       "unit_tests: p.png: entries 0 (alpha 0) and 4 (alpha 255) both become entry 9: it takes "
       "alpha 0\n"},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::array<uint8_t, 256> table = TableSending(c.moves);
    const std::array<bool, 256> used = Used(c.used);
    std::vector<uint8_t> moved;
    Outcome outcome = RunCatchingExit([&] { moved = MovedAlphas("p.png", table, c.alphas, used); },
                                      true);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(outcome.errors, c.line);
  }
}

// The bytes wrap modulo 256. From one three-byte entry to the next the first byte steps by 21,
// which is odd, so 256 entries all differ and a misplaced colour shows.
Palette NewPalette() {
  Palette palette;
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(i * 7 + 3);
  return palette;
}

const Bytes kPixels = {0, 1, 2, 3, 4, 5, 250, 1, 0, 3, 3, 255};  // 4 x 3
// The moves chain on purpose: 255 goes to 3 while 3 goes to 17, and 1 goes to 0 while 0 goes to
// 200. A pixel must pass through the table once, so 255 ends as 3, not 17.
const std::map<int, int> kMoves = {{0, 200}, {1, 0}, {3, 17}, {250, 251}, {255, 3}};

Bytes Redrawn(const Bytes& pixels, const std::array<uint8_t, 256>& table) {
  Bytes redrawn;
  for (uint8_t pixel : pixels) redrawn.push_back(table[pixel]);
  return redrawn;
}

TEST(LumpicRedraw, APngComesOutIndexedInTheNewPaletteWithItsAlphasMoved) {
  Palette old;
  // One flat value, which differs from the new palette's first byte of 3, so a palette carried
  // over from the old picture fails the comparison.
  old.colors.fill(1);
  Bytes png;
  std::string reason;
  const Bytes trailing = {42};
  const Bytes layout = {1, 43};
  ASSERT_TRUE(EncodeIndexedPng(kPixels.data(), 4, 3, old.colors.data(), &png, &reason, trailing,
                               Bytes{0, 255, 255, 100}, layout));
  const std::array<uint8_t, 256> table = TableSending(kMoves);
  Bytes file;
  Outcome outcome =
      RunCatchingExit([&] { file = RedrawnPicture("p.png", png, table, NewPalette()); }, true);
  // An exit would leave the file empty, so the test stops here instead of decoding nothing.
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(outcome.errors, "");
  const PngPicture picture = DecodePng("p.png", file);
  EXPECT_TRUE(picture.indexed);
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.pixels, Redrawn(kPixels, table));
  EXPECT_EQ(picture.palette.colors, NewPalette().colors);
  // Entry 0 (alpha 0) moves to 200 and entry 3 (alpha 100) to 17. The list ends at the highest
  // entry that isn't opaque, hence 201 alphas. Entries 200 and 17 also map to themselves, but no
  // pixel uses them, so their own opaque alphas don't count.
  Bytes alphas(201, 255);
  alphas[17] = 100;
  alphas[200] = 0;
  EXPECT_EQ(picture.alphas, alphas);
  EXPECT_EQ(picture.trailing, trailing);
  EXPECT_EQ(picture.layout, layout);
}

TEST(LumpicRedraw, AnLbmComesOutOfItsKindWithItsTransparentColourMoved) {
  for (bool planar : {false, true}) {
    // Transparent 3 goes to 17 and 0 goes to 200, places no other used entry lands on, so nothing
    // is said. Transparent 2 is made to share its new place with entry 1, which must be reported.
    for (auto [transparent, line] :
         {std::pair<int, std::string>{3, ""},
          {0, ""},
          {2, "unit_tests: p.lbm: entry 1 becomes entry 0, the transparent colour's new place: "
              "its pixels are now transparent\n"}}) {
      SCOPED_TRACE(testing::Message() << planar << " " << transparent);
      LbmPicture lbm;
      lbm.pixels = kPixels;
      lbm.width = 4;
      lbm.height = 3;
      lbm.planar = planar;
      // The values go in by position, so reordering the header's fields would silently change what
      // they mean.
      lbm.header = {4, 3, 1, 2, 8, 2, 0, 0, static_cast<uint16_t>(transparent), 10, 11, 320, 200};
      std::map<int, int> moves = kMoves;
      // Pixels of 1 and 2 both become 0 here, and can't be told apart afterwards.
      if (transparent == 2) moves[2] = 0;  // where entry 1 lands
      const std::array<uint8_t, 256> through = TableSending(moves);
      Bytes file;
      // The encoding runs inside the lambda too, so an exit there is caught as well.
      Outcome outcome = RunCatchingExit(
          [&] { file = RedrawnPicture("p.lbm", EncodeLbm(lbm), through, NewPalette()); }, true);
      ASSERT_FALSE(outcome.exited) << outcome.output;
      EXPECT_EQ(outcome.errors, line);
      const LbmPicture read = DecodeLbm("p.lbm", file);
      EXPECT_EQ(read.planar, planar);
      EXPECT_EQ(read.pixels, Redrawn(kPixels, through));
      EXPECT_EQ(read.palette.colors, NewPalette().colors);
      EXPECT_EQ(read.header.transparentColor, through[transparent]);
      // In an ILBM header, masking 2 means a transparent colour is named; without it the moved
      // index would have no effect.
      EXPECT_EQ(read.header.masking, 2);
      EXPECT_EQ(read.header.pageWidth, 320);
    }
  }
}

TEST(LumpicRedraw, WhatIsNotAPictureItRedrawsIsRefusedNamingIt) {
  const std::string rgb = ReadFileBytes(FIXTURE_DIR "/png/rgb.png");
  const std::string gpl = ReadFileBytes(FIXTURE_DIR "/sample.gpl");
  // One plane and a mask plane for a row of two pixels: each is padded to 16 bits, so the body
  // holds two bytes of picture, then two of mask.
  const Bytes masked = Form("ILBM", Bmhd(2, 1, 0, 1, 1) + Cmap(2) +
                                        Chunk("BODY", Bytes{0x80, 0, 0xC0, 0}));
  const Bytes packed = Form("PBM ", Bmhd(2, 1, 2) + Cmap(2) + Chunk("BODY", Bytes{1, 2}));
  const std::pair<Bytes, std::string> cases[] = {
      {Bytes(rgb.begin(), rgb.end()), "x has no palette: save it as an indexed (8-bit) PNG\n"},
      {Bytes(gpl.begin(), gpl.end()),
       "x is a palette, not a picture: -R redraws LBM and indexed PNG pictures\n"},
      {masked, "x has a mask plane, which is not read: save it with a transparent colour\n"},
      {packed, "x is in compression 2, which is not read: it cannot be redrawn\n"},
      // The reader's own end, beside its line on standard error.
      {Text("nothing"), "No FORM ID at start of file!\n\n"},
  };
  // The identity moves nothing, so a refusal can come only from the file's own contents.
  const std::array<uint8_t, 256> table = TableSending({});
  for (const auto& c : cases) {
    Outcome outcome = RunCatchingExit([&] { RedrawnPicture("x", c.first, table, NewPalette()); });
    // The cases have no names, so the expected message labels a failure, and the remaining cases
    // still run.
    EXPECT_TRUE(outcome.exited) << c.second;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.second);
  }
}

}  // namespace
