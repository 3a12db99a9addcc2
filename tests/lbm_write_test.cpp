// Writing LBM pictures: the exact bytes of a small file, the lengths for
// odd and even widths, and pictures read back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/lbm_read.h"
#include "formats/lbm_write.h"
#include "lib/vga.h"
#include "tests/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Row-major test pixels. Multiplying by 31 separates neighbours, and the i / 7 term keeps the
// values from simply repeating every 256 pixels, so a shifted or swapped row shows up. The first
// values are 1, 32, 63. A size of 0 gives an empty vector.
Bytes PixelsOf(int width, int height) {
  Bytes pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 31 + i / 7 + 1);
  return pixels;
}

Bytes PaletteBytes() {
  Bytes palette(kPaletteBytes);
  // From i = 52 on the difference is negative and the cast wraps it: 255 - 260 = -5 becomes 251.
  // Components therefore use all eight bits, and a loss of the low ones on the way would be
  // noticed.
  for (int i = 0; i < kPaletteBytes; i++) palette[i] = static_cast<uint8_t>(255 - i * 5);
  return palette;
}

// Each call with the same dir writes the same out.lbm, so a second call meets the file of the
// first.
Bytes Written(const TempDir& dir, const Bytes& pixels, int width, int height,
              const Bytes& palette) {
  std::string name = dir.File("out.lbm");
  WriteLbm(name.c_str(), pixels.data(), width, height, palette.data());
  std::string file = ReadFileBytes(name);
  return Bytes(file.begin(), file.end());
}

// Reads a big-endian 32-bit number: 0, 0, 3, 60 gives 3 * 256 + 60 = 828. Nothing checks the
// range, so the caller must make sure that offset + 3 lies within the file.
uint32_t LongAt(const Bytes& file, size_t offset) {
  return static_cast<uint32_t>(file[offset]) << 24 | static_cast<uint32_t>(file[offset + 1]) << 16 |
         static_cast<uint32_t>(file[offset + 2]) << 8 | file[offset + 3];
}

TEST(WriteLbmTest, SmallOddPictureHasThisExactLayout) {
  TempDir dir;
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  Bytes palette = PaletteBytes();
  Bytes file = Written(dir, pixels, 3, 3, palette);

  // The form length counts what follows its own field: 836 - 8 = 828, stored as 3, 60.
  Bytes expected = {'F', 'O', 'R', 'M', 0, 0, 3, 60, 'P', 'B', 'M', ' ',
                    'B', 'M', 'H', 'D', 0, 0, 0, 20, 0,   3,   0,   3,  // w, h
                    0,   0,   0,   0,                                   // x, y
                    8,   0,   0,   0,  // nPlanes, masking, compression, pad1
                    0,   0,            // transparentColor
                    5,   6,            // xAspect, yAspect
                    0,   3,   0,   3,  // pageWidth, pageHeight
                    'C', 'M', 'A', 'P', 0, 0, 3, 0};
  expected.insert(expected.end(), palette.begin(), palette.end());
  // Each row of odd width is followed by a pad byte 0.
  Bytes body = {'B', 'O', 'D', 'Y', 0, 0, 0, 12, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  expected.insert(expected.end(), body.begin(), body.end());
  // Checks the hand-made table itself: 12 for the form, 28 for BMHD, 8 + 768 for CMAP, 8 + 12 for
  // BODY.
  ASSERT_EQ(expected.size(), 836u);
  EXPECT_EQ(file, expected);
}

struct SizeCase {
  int width;
  int height;
  // Height times the width rounded up to even: 5x7 gives 6 * 7 = 42.
  uint32_t bodyLength;
};

TEST(WriteLbmTest, LengthsFollowThePaddedRows) {
  const SizeCase cases[] = {
      {320, 200, 64000}, {3, 3, 12},    {3, 2, 8},  {1, 1, 2}, {2, 1, 2},
      {4, 3, 12},        {321, 1, 322}, {5, 7, 42}, {0, 0, 0},
  };
  TempDir dir;
  Bytes palette = PaletteBytes();
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Bytes file = Written(dir, PixelsOf(c.width, c.height), c.width, c.height, palette);
    // All but the body takes 824 bytes. This must stop the test on failure, as the lines below
    // index up to byte 823.
    ASSERT_EQ(file.size(), 824u + c.bodyLength);
    EXPECT_EQ(LongAt(file, 4), 816u + c.bodyLength);  // form length
    EXPECT_EQ(std::string(file.begin() + 816, file.begin() + 820), "BODY");
    EXPECT_EQ(LongAt(file, 820), c.bodyLength);
    // Header fields that carry the size.
    EXPECT_EQ(LongAt(file, 20), static_cast<uint32_t>(c.width << 16 | c.height));
    // Two 16-bit fields read as one long: w and h at 20, pageWidth and pageHeight at 36.
    EXPECT_EQ(LongAt(file, 36), static_cast<uint32_t>(c.width << 16 | c.height));
  }
}

TEST(WriteLbmTest, ReplacesALongerFile) {
  TempDir dir;
  Bytes palette = PaletteBytes();
  // Only the file left behind matters: 64824 bytes, of which none may remain after the 836 of the
  // next write.
  Written(dir, PixelsOf(320, 200), 320, 200, palette);
  EXPECT_EQ(Written(dir, PixelsOf(3, 3), 3, 3, palette).size(), 836u);
}

TEST(WriteLbmTest, ReadsBackUnchangedForOddAndEvenWidths) {
  const std::pair<int, int> sizes[] = {{320, 200}, {321, 2}, {3, 3}, {1, 1}, {2, 5}, {7, 1}};
  TempDir dir;
  std::string name = dir.File("round.lbm");
  Bytes palette = PaletteBytes();
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    Bytes pixels = PixelsOf(width, height);
    WriteLbm(name.c_str(), pixels.data(), width, height, palette.data());
    LbmPicture read;
    Outcome outcome = RunCatchingExit([&] { read = ReadLbm(name.c_str()); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(read.width, width);
    EXPECT_EQ(read.height, height);
    // Also shows that pad bytes are dropped: 3x3 must give 9 pixels, not 12.
    EXPECT_EQ(read.pixels, pixels);
    EXPECT_EQ(Bytes(read.palette.colors.begin(), read.palette.colors.end()), palette);
  }
}

// An encoded picture reads back as it was, of its kind, with its BMHD but
// for the planes and the compression, which are 8 and none.
TEST(EncodeLbmTest, APictureReadsBackOfItsKindWithItsHeader) {
  const Bytes palette = PaletteBytes();
  for (bool planar : {false, true}) {
    // Bit plane rows are padded to 16-bit words: 16 fills one exactly, 17 spills into a second.
    for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {16, 2}, {17, 3}, {321, 2}}) {
      SCOPED_TRACE(testing::Message() << planar << " " << width << "x" << height);
      LbmPicture picture;
      picture.pixels = PixelsOf(width, height);
      std::copy(palette.begin(), palette.end(), picture.palette.colors.begin());
      picture.width = width;
      picture.height = height;
      picture.planar = planar;
      // The 9, 9 match no size above, so w and h must come from the picture's width and height.
      // Planes 4 and compression 1 must likewise give way to 8 and 0, while the negative values
      // check that signs survive.
      picture.header = {9, 9, -3, 7, 4, 2, 1, 0x55, 200, 10, 11, 640, -1};
      const Bytes file = EncodeLbm(picture);
      EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), planar ? "ILBM" : "PBM ");
      LbmPicture read;
      Outcome outcome = RunCatchingExit([&] { read = DecodeLbm("p.lbm", file); });
      ASSERT_FALSE(outcome.exited) << outcome.output;
      EXPECT_EQ(read.pixels, picture.pixels);
      EXPECT_EQ(read.palette.colors, picture.palette.colors);
      EXPECT_EQ(read.planar, planar);
      const BitMapHeader& h = read.header;
      // As ints in one vector, a mismatch prints all fields as numbers.
      const std::vector<int> fields = {h.w,    h.h,     h.x, h.y, h.nPlanes, h.masking,
                                       h.compression, h.pad1, h.transparentColor,
                                       h.xAspect, h.yAspect, h.pageWidth, h.pageHeight};
      const std::vector<int> kept = {width, height, -3, 7, 8, 2, 0, 0x55, 200, 10, 11, 640, -1};
      EXPECT_EQ(fields, kept);
    }
  }
}

TEST(WriteLbmTest, FileFailuresEnd) {
  TempDir dir;
  // The directory "none" is never created, so opening fails with ENOENT. /dev/full does open, but
  // refuses the bytes written to it.
  std::string missingDir = dir.File("none/out.lbm");
  Bytes pixels = PixelsOf(3, 3);
  Bytes palette = PaletteBytes();
  struct {
    std::string name;
    std::string output;
  } cases[] = {
      {missingDir, "Error opening " + missingDir + ": " + std::strerror(ENOENT) + "\n"},
      {"/dev/full", "File write failure\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome =
        RunCatchingExit([&] { WriteLbm(c.name.c_str(), pixels.data(), 3, 3, palette.data()); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.output);
  }
}

}  // namespace
