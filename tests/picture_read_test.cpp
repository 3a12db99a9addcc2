// Reading a picture or a palette: each kind told by its content, text
// palettes as editors and palette sites write them (line ends, a byte order
// mark, names and comments), GIMP's own palettes, and the one-line refusals.
#include "lib/picture_read.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/vga.h"
#include "tests/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  return Bytes(bytes.begin(), bytes.end());
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Decodes from a heap block of exactly the file's size.
Outcome Decode(const Bytes& file, PictureOrPalette* input) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[file.size()]);
  if (!file.empty()) std::memcpy(image.get(), file.data(), file.size());
  return RunCatchingExit([&] { *input = DecodePictureOrPalette("pal", image.get(), file.size()); });
}

// A palette of the colours given, black after them.
Bytes PaletteOf(const Bytes& colors) {
  Bytes palette = colors;
  palette.resize(kPaletteBytes, 0);
  return palette;
}

struct PaletteCase {
  const char* name;
  std::string text;
  Bytes colors;
};

TEST(PictureRead, TextPalettesGiveTheirColours) {
  const PaletteCase cases[] = {
      {"GIMP",
       "GIMP Palette\nName: Test\nColumns: 4\n#\n# a comment\n  1   2   3\tDark\n"
       "255 128 0 Orange and red\n\n10 20 30\n",
       {1, 2, 3, 255, 128, 0, 10, 20, 30}},
      {"GIMP, CRLF, BOM, no last line end",
       "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n4 5 6\r\n7 8 9",
       {4, 5, 6, 7, 8, 9}},
      {"GIMP without colours", "GIMP Palette\nName: Empty\n", {}},
      {"JASC", "JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n", {1, 2, 3, 4, 5, 6}},
      {"JASC, CRLF, blank end", "JASC-PAL\r\n0100\r\n1\r\n7 8 9\r\n\r\n", {7, 8, 9}},
      {"hex", "#102030\nA0b0C0\n\n  ffffff  \n", {16, 32, 48, 160, 176, 192, 255, 255, 255}},
      {"hex, CRLF, no last line end", "010203\r\n#040506", {1, 2, 3, 4, 5, 6}},
  };
  for (const PaletteCase& c : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(c.text), &input);
    ASSERT_FALSE(outcome.exited) << c.name << ": " << outcome.output;
    EXPECT_EQ(input.palette, PaletteOf(c.colors)) << c.name;
    EXPECT_TRUE(input.pixels.empty()) << c.name;
  }
}

std::string Lines(const std::string& line, int count) {
  std::string lines;
  for (int i = 0; i < count; i++) lines += line;
  return lines;
}

struct RefusalCase {
  std::string text;
  const char* message;
};

TEST(PictureRead, BadTextPalettesAreRefusedNamingTheLine) {
  const RefusalCase cases[] = {
      {"GIMP Palette\nName: x\n1 2 256\n", "pal, line 3: a number out of range (0 to 255)\n"},
      {"GIMP Palette\n1 2\n", "pal, line 2: not a colour (three numbers 0 to 255)\n"},
      {"GIMP Palette\n1 2 3x\n", "pal, line 2: not a colour (three numbers 0 to 255)\n"},
      {"GIMP Palette\n-1 2 3\n", "pal, line 2: not a colour (three numbers 0 to 255)\n"},
      {"GIMP Palette\nName: x\nColumns: 0\nsome text\n",
       "pal, line 4: not a colour (three numbers 0 to 255)\n"},
      {"GIMP Palette\n" + Lines("1 1 1\n", 257), "pal, line 258: more than 256 colours\n"},
      {"JASC-PAL\n0100\n2\n1 2 3\n", "pal, line 5: the file ends before its last colour\n"},
      {"JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
       "pal, line 5: a line past the colours that the count gives\n"},
      {"JASC-PAL\n0100\n1\n1 2 3 name\n", "pal, line 4: not a colour (three numbers 0 to 255)\n"},
      {"JASC-PAL\n0100\n257\n", "pal, line 3: more than 256 colours\n"},
      {"JASC-PAL\n0100\n", "pal, line 3: the file ends before its colour count\n"},
      {"JASC-PAL\n0100\nmany\n", "pal, line 3: not a colour count\n"},
      {Lines("abcdef\n", 256) + "\n#123456\n", "pal, line 258: more than 256 colours\n"},
      // Not a hex list as soon as one line is no colour: then not a palette.
      {"abcdef\nabcdeg\n", "No FORM ID at start of file!\n\n"},
  };
  for (const RefusalCase& c : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(c.text), &input);
    EXPECT_TRUE(outcome.exited) << c.message;
    EXPECT_EQ(outcome.status, 1) << c.message;
    EXPECT_EQ(outcome.output, c.message);
  }
}

TEST(PictureRead, RawPalettesAreWholeNumbersOf768Bytes) {
  Bytes lump;
  for (int i = 0; i < 14 * kPaletteBytes; i++)
    lump.push_back(static_cast<uint8_t>(i * 7 + i / 768));
  PictureOrPalette input;
  ASSERT_FALSE(Decode(lump, &input).exited);
  EXPECT_EQ(input.palette, Bytes(lump.begin(), lump.begin() + kPaletteBytes));
  EXPECT_TRUE(input.pixels.empty());
  for (size_t length : {size_t{0}, size_t{767}, size_t{769}, size_t{2 * 768 - 1}}) {
    Outcome outcome = Decode(Bytes(lump.begin(), lump.begin() + length), &input);
    EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n") << length;
  }
}

TEST(PictureRead, PicturesGiveTheirPixelsAndPalette) {
  Bytes samplePalette = FileBytes(std::string(SAMPLE_DIR) + "/sample.pal");
  PictureOrPalette lbm;
  ASSERT_FALSE(Decode(FileBytes(std::string(SAMPLE_DIR) + "/sample.lbm"), &lbm).exited);
  EXPECT_EQ(lbm.width, 320);
  EXPECT_EQ(lbm.height, 200);
  EXPECT_EQ(lbm.palette, samplePalette);
  PictureOrPalette png;
  Outcome outcome = Decode(FileBytes(std::string(FIXTURE_DIR) + "/sample.png"), &png);
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(png.palette, samplePalette);
  EXPECT_EQ(png.pixels, lbm.pixels);
  for (const char* text : {"sample.gpl", "sample_jasc.pal", "sample.hex"}) {
    PictureOrPalette palette;
    ASSERT_FALSE(Decode(FileBytes(std::string(FIXTURE_DIR) + "/" + text), &palette).exited);
    EXPECT_EQ(palette.palette, samplePalette) << text;
  }
}

TEST(PictureRead, PngsWithoutPaletteAreRefused) {
  for (const char* file : {"rgb.png", "rgba.png", "grey.png", "grey_16.png"}) {
    PictureOrPalette input;
    Outcome outcome = Decode(FileBytes(std::string(FIXTURE_DIR) + "/png/" + file), &input);
    EXPECT_EQ(outcome.status, 1) << file;
    EXPECT_EQ(outcome.output, "pal has no palette: save it as an indexed (8-bit) PNG\n") << file;
  }
}

// The colour lines of a GIMP palette, read with sscanf.
Bytes GimpColors(const std::string& text, int* lines) {
  Bytes colors;
  *lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int r, g, b;
    if (std::sscanf(text.substr(start, end - start).c_str(), "%d %d %d", &r, &g, &b) == 3) {
      colors.insert(colors.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
      ++*lines;
    }
    start = end + 1;
  }
  return colors;
}

TEST(PictureRead, GimpsOwnPalettesRead) {
  const std::string folder = "/usr/share/gimp/2.0/palettes";
  DIR* directory = opendir(folder.c_str());
  if (!directory) GTEST_SKIP() << "no " << folder << " (Debian's gimp-data)";
  closedir(directory);
  int read = 0;
  for (const std::string& name : FileNames(folder)) {
    std::string text = ReadFileBytes(folder + "/" + name);
    int count;
    Bytes colors = GimpColors(text, &count);
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(text), &input);
    if (count > 256) {
      EXPECT_NE(outcome.output.find("more than 256 colours"), std::string::npos) << name;
      continue;
    }
    ASSERT_FALSE(outcome.exited) << name << ": " << outcome.output;
    EXPECT_EQ(input.palette, PaletteOf(colors)) << name;
    read++;
  }
  EXPECT_GE(read, 30);
}

TEST(PictureRead, APaletteAloneIsShownAsSwatches) {
  PictureOrPalette palette;
  palette.palette.assign(kPaletteBytes, 9);
  GiveSwatchesToPalette(&palette);
  ASSERT_EQ(palette.width, 320);
  ASSERT_EQ(palette.height, 192);
  ASSERT_EQ(palette.pixels.size(), 320u * 192);
  auto at = [&](int x, int y) { return palette.pixels[y * 320 + x]; };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(19, 11), 0);
  EXPECT_EQ(at(20, 0), 1);
  EXPECT_EQ(at(0, 12), 16);
  EXPECT_EQ(at(45, 30), 2 * 16 + 2);
  EXPECT_EQ(at(319, 191), 255);

  PictureOrPalette picture;
  picture.pixels = {1, 2, 3};
  picture.width = 3;
  picture.height = 1;
  GiveSwatchesToPalette(&picture);
  EXPECT_EQ(picture.pixels, (Bytes{1, 2, 3}));
  EXPECT_EQ(picture.width, 3);
}

}  // namespace
