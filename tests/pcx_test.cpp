// The PCX writer's bytes (header, runs at 0xC0 and at a line's end, the
// palette) and the reader: what the writer makes comes back, runs that
// cross a line are read, and damaged files end with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

Palette Ramp() {
  Palette palette;
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(i * 7);
  return palette;
}

// The encoded lines alone: what lies between the header and the palette.
Bytes Runs(const Bytes& file) {
  return Bytes(file.begin() + kPcxHeaderBytes, file.end() - kPcxPaletteBytes);
}

int ShortAt(const Bytes& file, size_t at) { return file[at] | file[at + 1] << 8; }

TEST(PcxTest, TheHeaderOfALightAndBlendPicture) {
  const Bytes pixels(256 * 320, 7);
  const Bytes file = EncodePcx(pixels, 256, 320, Ramp());
  EXPECT_EQ(file[0], 0x0A);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  EXPECT_EQ(ShortAt(file, 4), 0);
  EXPECT_EQ(ShortAt(file, 6), 0);
  EXPECT_EQ(ShortAt(file, 8), 255);
  EXPECT_EQ(ShortAt(file, 10), 319);
  EXPECT_EQ(file[65], 1);
  EXPECT_EQ(ShortAt(file, 66), 256);
  EXPECT_EQ(ShortAt(file, 68), 2);
  for (size_t at = 16; at < 65; at++) EXPECT_EQ(file[at], 0) << at;  // EGA palette, reserved
  for (size_t at = 70; at < 128; at++) EXPECT_EQ(file[at], 0) << at;
  EXPECT_EQ(file[file.size() - kPcxPaletteBytes], 0x0C);
  EXPECT_EQ(std::memcmp(file.data() + file.size() - kPaletteBytes, Ramp().colors.data(), 768), 0);
  // 256 equal bytes a line: runs of 63, 63, 63, 63 and 4, 320 times.
  EXPECT_EQ(Runs(file).size(), 320u * 10);
}

TEST(PcxTest, RunsAndSingleBytes) {
  struct Case {
    const char* name;
    Bytes line;  // one line of pixels
    Bytes runs;
  };
  const Case cases[] = {
      {"bytes below 0xC0 alone", {0x00, 0xBF}, {0x00, 0xBF}},
      {"a byte of 0xC0 or more alone is a run of one", {0xC0, 0xFF}, {0xC1, 0xC0, 0xC1, 0xFF}},
      {"a run of two", {5, 5}, {0xC2, 5}},
      {"an odd width ends with a zero byte", {9, 9, 9}, {0xC3, 9, 0x00}},
      {"63 is the longest run", Bytes(64, 1), {0xFF, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = static_cast<int>(c.line.size());
    EXPECT_EQ(Runs(EncodePcx(c.line, width, 1, Ramp())), c.runs);
  }
  // No run crosses a line: two lines of one byte are two runs.
  EXPECT_EQ(Runs(EncodePcx(Bytes(8, 3), 4, 2, Ramp())), (Bytes{0xC4, 3, 0xC4, 3}));
}

TEST(PcxTest, WhatIsWrittenIsRead) {
  Bytes pixels(5 * 3);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(190 + i * 3);
  const Bytes file = EncodePcx(pixels, 5, 3, Ramp());
  ASSERT_TRUE(IsPcx(file));
  const PcxPicture picture = DecodePcx("p.pcx", file);
  EXPECT_EQ(picture.width, 5);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.pixels, pixels);
  EXPECT_EQ(picture.palette.colors, Ramp().colors);
  EXPECT_EQ(picture.palette.count, 256);

  // The widest line keeps its odd byte count: an even one does not fit.
  const Bytes wide(65535, 3);
  const Bytes wideFile = EncodePcx(wide, 65535, 1, Ramp());
  EXPECT_EQ(ShortAt(wideFile, 66), 65535);
  EXPECT_EQ(DecodePcx("w.pcx", wideFile).pixels, wide);
}

// A header of the size and kind given, the runs, the palette.
Bytes PcxFile(int width, int height, const Bytes& runs, int bits = 8, int planes = 1) {
  Bytes file(kPcxHeaderBytes + runs.size() + kPcxPaletteBytes, 0);
  file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = static_cast<uint8_t>(bits);
  file[8] = static_cast<uint8_t>(width - 1), file[9] = static_cast<uint8_t>((width - 1) >> 8);
  file[10] = static_cast<uint8_t>(height - 1);
  file[11] = static_cast<uint8_t>((height - 1) >> 8);
  file[65] = static_cast<uint8_t>(planes);
  file[66] = static_cast<uint8_t>(width), file[67] = static_cast<uint8_t>(width >> 8);
  std::copy(runs.begin(), runs.end(), file.begin() + kPcxHeaderBytes);
  file[kPcxHeaderBytes + runs.size()] = 0x0C;
  return file;
}

TEST(PcxTest, ARunAcrossLinesIsRead) {
  const PcxPicture picture = DecodePcx("p.pcx", PcxFile(2, 2, {0xC3, 4, 9}));
  EXPECT_EQ(picture.pixels, (Bytes{4, 4, 4, 9}));
}

TEST(PcxTest, DamagedFilesEndWithTheirReason) {
  struct Case {
    const char* name;
    Bytes file;
    std::string output;
  };
  Bytes noMark = PcxFile(2, 1, {1, 2});
  noMark[noMark.size() - kPcxPaletteBytes] = 0;
  Bytes wideLine = PcxFile(4, 1, {0xC4, 1});
  wideLine[66] = 3;
  Bytes upsideDown = PcxFile(4, 1, {});
  upsideDown[4] = 9;  // xmin past xmax
  const Case cases[] = {
      {"short", Bytes(100, 0x0A), "p.pcx: damaged PCX: 100 bytes, shorter than its 128-byte header\n"},
      {"16 colours", PcxFile(2, 1, {1, 2}, 4, 1),
       "p.pcx: a PCX of 4 bits and 1 plane: only 256-colour ones (8 bits, one plane) are read\n"},
      {"true colour", PcxFile(2, 1, {1, 2}, 8, 3),
       "p.pcx: a PCX of 8 bits and 3 planes: only 256-colour ones (8 bits, one plane) are read\n"},
      {"no palette", noMark, "p.pcx: a PCX without a 256-colour palette at its end\n"},
      {"no pixel", upsideDown, "p.pcx: damaged PCX: its corners (9, 0) and (3, 0) hold no pixel\n"},
      {"short lines", wideLine, "p.pcx: damaged PCX: 3 bytes a line cannot hold 4 pixels\n"},
      {"rows end early", PcxFile(4, 2, {0xC4, 1, 2}),
       "p.pcx: damaged PCX: its rows end before its 2 lines\n"},
      {"a run without its byte", PcxFile(4, 1, {0xC3, 1, 0xC1}),
       "p.pcx: damaged PCX: its rows end before its 1 lines\n"},
      {"a run past the last line", PcxFile(4, 1, {0xC5, 1}),
       "p.pcx: damaged PCX: a run passes the end of its last line\n"},
      {"too large for its runs", PcxFile(65535, 65535, {0xFF, 1}),
       "p.pcx: damaged PCX: its rows end before its 65535 lines\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCatchingExit([&] { DecodePcx("p.pcx", c.file); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.output);
  }
}

}  // namespace
