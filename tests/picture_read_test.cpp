// Reading a picture or a palette: each kind told by its content, text
// palettes as editors and palette sites write them (line ends, a byte order
// mark, names and comments), GIMP's own palettes, Build's palette and
// lookup files and PCX pictures, and the one-line refusals.
#include "formats/picture_read.h"

#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/pcx.h"
#include "formats/text_palette.h"
#include "lib/vga.h"
#include "tests/engine_fixtures.h"
#include "tests/harness.h"
#include "tests/lbm_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes pictures and palettes inside the test process, from bytes built in memory or read from
// fixtures, and compares colours, colour count, size and pixels with known values. Decode is the
// path nearly all tests take: it hands the bytes to the reader under the name "pal" and turns an
// exit into an Outcome with status, output and, on request, standard error. Palettes with fewer
// than 256 colours are compared after PaletteOf has padded the expected ones with black. The last
// test goes through real files instead, because there the file names decide what is read.
Bytes FileBytes(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  return Bytes(bytes.begin(), bytes.end());
}

// Also used for binary files that the fixtures build as strings: it copies every byte, zeros
// included.
Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Decodes from a heap block of exactly the file's size.
Outcome Decode(const Bytes& file, PictureOrPalette* input, bool captureErrors = false) {
  // With no spare room behind the data, a read past the end leaves the allocation, where a memory
  // checker can notice it; a vector's spare capacity could hide it.
  std::unique_ptr<uint8_t[]> image(new uint8_t[file.size()]);
  // An empty vector may return a null pointer, which memcpy must not be given even for a length of
  // 0.
  if (!file.empty()) std::memcpy(image.get(), file.data(), file.size());
  // The result is assigned only if the decoder returns. After a refusal *input still holds what it
  // held before, so tests look at it only when the outcome did not exit.
  return RunCatchingExit(
      [&] {
        *input = DecodePictureOrPalette("pal", {image.get(), file.size()});
      },
      captureErrors);
}

// The 768 bytes of a palette's colours.
Bytes ColorsOf(const Palette& palette) {
  return Bytes(palette.colors.begin(), palette.colors.end());
}

// What a file of no kind the reader knows gets on standard error.
std::string NoKindLine(const std::string& name) {
  // The decoder runs in this process, so the line starts with the name of the test program, which
  // glibc keeps in program_invocation_short_name.
  return std::string(program_invocation_short_name) + ": " + name +
         ": not a picture or palette the kit reads (LBM, indexed PNG, PCX, GIMP, JASC, Paint.NET, "
         "hex list, ACT, PALETTE.DAT, LOOKUP.DAT:palette or raw palette)\n";
}

// A palette of the colours given, black after them.
Bytes PaletteOf(const Bytes& colors) {
  Bytes palette = colors;
  // Fills up with zeros to 768 bytes: two colours give 6 bytes and 762 zeros.
  palette.resize(kPaletteBytes, 0);
  return palette;
}

// Lists just the colours the text holds. The test derives the rest: the black padding, and the
// count as a third of the bytes.
struct PaletteCase {
  const char* name;
  std::string text;
  Bytes colors;
};

TEST(PictureRead, TextPalettesGiveTheirColours) {
  // Alpha is read and dropped wherever it stands: last in GIMP's RGBA lines, where "10 20 30 0"
  // gives 10, 20, 30 although fully transparent, and first in Paint.NET's, where 80a0b0c0 gives
  // 160, 176, 192. A hex list may mix lines of six and eight digits.
  const PaletteCase cases[] = {
      {"GIMP",
       "GIMP Palette\nName: Test\nColumns: 4\n#\n# a comment\n  1   2   3\tDark\n"
       "255 128 0 Orange and red\n\n10 20 30\n",
       {1, 2, 3, 255, 128, 0, 10, 20, 30}},
      {"GIMP, CRLF, BOM, no last line end",
       "\xEF\xBB\xBFGIMP Palette\r\nName: x\r\n4 5 6\r\n7 8 9",
       {4, 5, 6, 7, 8, 9}},
      {"JASC", "JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n", {1, 2, 3, 4, 5, 6}},
      {"JASC, CRLF, blank end", "JASC-PAL\r\n0100\r\n1\r\n7 8 9\r\n\r\n", {7, 8, 9}},
      {"hex", "#102030\nA0b0C0\n\n  ffffff  \n", {16, 32, 48, 160, 176, 192, 255, 255, 255}},
      {"hex, CRLF, no last line end", "010203\r\n#040506", {1, 2, 3, 4, 5, 6}},
      {"GIMP, the header in another case", "GIMP palette\n1 2 3 x\n", {1, 2, 3}},
      {"JASC, the header in another case", "jasc-pal\n0100\n1\n4 5 6\n", {4, 5, 6}},
      {"Aseprite's GIMP with alpha",
       "GIMP Palette\nChannels: RGBA\n#\n  0   0   0 255\tUntitled\n 10  20  30   0\n",
       {0, 0, 0, 10, 20, 30}},
      {"GIMP, channels RGB", "GIMP Palette\nChannels: RGB\n7 8 9 name\n", {7, 8, 9}},
      {"Paint.NET",
       "; paint.net Palette File\r\n; Colors are aarrggbb\r\nFF102030\r\n80a0b0c0\r\n",
       {16, 32, 48, 160, 176, 192}},
      {"hex with Paint.NET lines", "; mixed\n#010203\nff040506\n", {1, 2, 3, 4, 5, 6}},
  };
  for (const PaletteCase& c : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(c.text), &input);
    ASSERT_FALSE(outcome.exited) << c.name << ": " << outcome.output;
    EXPECT_EQ(ColorsOf(input.palette), PaletteOf(c.colors)) << c.name;
    // The count is the number of colours in the text, not the 256 entries of the padded palette;
    // callers can tell from it which entries are padding.
    EXPECT_EQ(input.palette.count, static_cast<int>(c.colors.size() / 3)) << c.name;
    EXPECT_TRUE(input.pixels.empty()) << c.name;
  }
}

// Repeats a line, for palettes that go over the limit of 256 colours.
std::string Lines(const std::string& line, int count) {
  std::string lines;
  for (int i = 0; i < count; i++) lines += line;
  return lines;
}

// The message is the whole expected output, so a second line or a different line number fails the
// test.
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
      // A hex list with typos is still one, refused at its first bad line,
      // whatever its size: 256 lines of "#rrggbb\r\n" are 3 x 768 bytes.
      {"abcdef\nabcdeg\n", "pal, line 2: not a colour\n"},
      {Lines("#a0b0c0\r\n", 5) + "#a0b0cg\r\n" + Lines("#a0b0c0\r\n", 250),
       "pal, line 6: not a colour\n"},
      {Lines("a0b0c0\n", 3) + "a0 b0 c0\n" + "a0b0c0\n", "pal, line 4: not a colour\n"},
      {"; paint.net\nFF102030\n#FF102030\n", "pal, line 3: not a colour\n"},
      {"GIMP Palette\nChannels: RGBA\n1 2 3\n",
       "pal, line 3: not a colour (four numbers 0 to 255)\n"},
      {"GIMP Palette\nChannels: RGBA\n1 2 3 256\n",
       "pal, line 3: a number out of range (0 to 255)\n"},
      {"GIMP Palette\nChannels: CMYK\n1 2 3 4\n",
       "pal, line 2: channels the kit does not read (RGB or RGBA)\n"},
      // Colours of GIMP or JASC under no header (a misspelt one included).
      {"GIMP Pallete\nName: x\n#\n1 2 3 a\n4 5 6 b\n",
       "pal, line 1: not a palette header (GIMP Palette or JASC-PAL)\n"},
      {"1 2 3\n4 5 6\n", "pal, line 1: not a palette header (GIMP Palette or JASC-PAL)\n"},
  };
  for (const RefusalCase& c : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(c.text), &input);
    EXPECT_TRUE(outcome.exited) << c.message;
    EXPECT_EQ(outcome.status, 1) << c.message;
    EXPECT_EQ(outcome.output, c.message);
  }
}

// Of every kind that counts its colours, none is refused, with one line.
TEST(PictureRead, APaletteOfNoColoursIsRefused) {
  // The files reach zero in different ways: a GIMP header alone or with names and comments, a JASC
  // count of 0, and an otherwise complete 2 x 1 LBM with an empty CMAP. The message is the same
  // for each and names no line.
  const Bytes files[] = {
      TextBytes("GIMP Palette\n"),
      TextBytes("GIMP Palette\nName: Empty\nColumns: 0\n# none\n\n"),
      TextBytes("JASC-PAL\n0100\n0\n"),
      Form("PBM ", Bmhd(2, 1) + Chunk("CMAP", {}) + Chunk("BODY", {1, 2})),
  };
  for (const Bytes& file : files) {
    PictureOrPalette input;
    Outcome outcome = Decode(file, &input);
    EXPECT_TRUE(outcome.exited) << std::string(file.begin(), file.end());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "pal holds no colours\n");
  }
}

TEST(PictureRead, RawPalettesAreWholeNumbersOf768Bytes) {
  // The term i / 768 is what makes the 14 palettes differ. Without it they would all be equal, as
  // 768 * 7 is 5376, exactly 21 * 256, and the check that the first one is taken would prove
  // nothing.
  Bytes lump;
  for (int i = 0; i < 14 * kPaletteBytes; i++)
    lump.push_back(static_cast<uint8_t>(i * 7 + i / 768));
  PictureOrPalette input;
  ASSERT_FALSE(Decode(lump, &input).exited);
  EXPECT_EQ(ColorsOf(input.palette), Bytes(lump.begin(), lump.begin() + kPaletteBytes));
  EXPECT_TRUE(input.pixels.empty());
  // Blank lines alone are no hex list.
  Bytes blank(2 * kPaletteBytes, '\n');
  // 1536 line ends are text and also two raw palettes. The size decides, and each colour is 10,
  // 10, 10.
  ASSERT_FALSE(Decode(blank, &input).exited);
  EXPECT_EQ(ColorsOf(input.palette), Bytes(kPaletteBytes, '\n'));
  EXPECT_EQ(input.palette.count, 256);
  // One byte to either side of a whole palette, one short of two, and nothing at all. Zero is a
  // multiple of 768 too, so the empty file needs its own refusal.
  for (size_t length : {size_t{0}, size_t{767}, size_t{769}, size_t{2 * 768 - 1}}) {
    Outcome outcome = Decode(Bytes(lump.begin(), lump.begin() + length), &input, true);
    EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n") << length;
    EXPECT_EQ(outcome.errors, NoKindLine("pal")) << length;
  }
  // Text that is no palette is no kind either: a colour line among prose.
  Outcome outcome =
      Decode(TextBytes("Some notes\non colours:\n#102030\nand more.\n"), &input, true);
  EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n");
  EXPECT_EQ(outcome.errors, NoKindLine("pal"));
}

// Adobe's colour table: 768 bytes are a raw palette; 772 add the count of
// colours (honoured: the entries past it are black) and the transparent
// index. A count of none or of more than 256 is no ACT file.
TEST(PictureRead, ActFilesGiveTheirCountOfColours) {
  Bytes colors;
  // Hardly any of these bytes is zero, so entries past the count that were not blacked out would
  // show in the comparison.
  for (int i = 0; i < kPaletteBytes; i++) colors.push_back(static_cast<uint8_t>(i * 5 + 1));
  struct Case {
    Bytes trailer;
    int count;  // 0: refused as no kind
  };
  // The trailer is two big-endian 16-bit numbers, the count first: {0, 16} is 16, {1, 0} is 256
  // and {1, 1} is 257, one too many. A refused count does not make the file a raw palette, since
  // 772 is no multiple of 768.
  const Case cases[] = {
      {{}, 256},           {{0, 16, 0xFF, 0xFF}, 16}, {{0, 1, 0, 0}, 1},
      {{1, 0, 0, 3}, 256}, {{0, 0, 0xFF, 0xFF}, 0},   {{1, 1, 0xFF, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    Bytes file = colors;
    file.insert(file.end(), c.trailer.begin(), c.trailer.end());
    PictureOrPalette input;
    Outcome outcome = Decode(file, &input, true);
    if (c.count == 0) {
      EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n");
      EXPECT_EQ(outcome.errors, NoKindLine("pal"));
      continue;
    }
    ASSERT_FALSE(outcome.exited) << c.count << ": " << outcome.output;
    EXPECT_EQ(input.palette.count, c.count);
    // The first 3 * count bytes are kept and the rest is black: a count of 16 keeps 48 bytes.
    EXPECT_EQ(ColorsOf(input.palette),
              PaletteOf(Bytes(colors.begin(), colors.begin() + 3 * c.count)));
  }
}

// The colours each kind gives: an LBM's CMAP (a part of a colour counting),
// a PNG's PLTE, a raw palette's 256.
TEST(PictureRead, PicturesCountTheColoursOfTheirPalette) {
  // A small complete LBM whose CMAP has the given size in bytes, not in colours, so that it can
  // end inside a colour.
  auto lbmWithColors = [](size_t cmapBytes) {
    return Form("PBM ", Bmhd(2, 1) + Chunk("CMAP", Bytes(cmapBytes, 9)) + Chunk("BODY", {1, 2}));
  };
  struct Case {
    const char* name;
    Bytes file;
    int count;
  };
  // 48 bytes are 16 colours; 50 leave two bytes over, which count as a 17th. 900 bytes would be
  // 300 colours, but the count stops at 256.
  const Case cases[] = {
      {"LBM of 16 colours", lbmWithColors(48), 16},
      {"LBM of 16 colours and a part", lbmWithColors(50), 17},
      {"LBM of 256", lbmWithColors(768), 256},
      {"LBM of more", lbmWithColors(900), 256},
      {"the sample", FileBytes(std::string(SAMPLE_DIR) + "/sample.lbm"), 256},
      {"PNG of 5", FileBytes(std::string(FIXTURE_DIR) + "/png/indexed_4_short_plte.png"), 5},
      {"PNG of 256", FileBytes(std::string(FIXTURE_DIR) + "/sample.png"), 256},
      {"raw", FileBytes(std::string(SAMPLE_DIR) + "/sample.pal"), 256},
  };
  for (const Case& c : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(c.file, &input);
    ASSERT_FALSE(outcome.exited) << c.name << ": " << outcome.output;
    EXPECT_EQ(input.palette.count, c.count) << c.name;
  }
}

// Text is printable characters, tabs, line ends and whole UTF-8 sequences.
TEST(PictureRead, TextIsToldFromBinary) {
  // The string with a zero byte is given its length, or it would end at that byte and pass as
  // text. C0 AF would spell "/" (2F) in two bytes where one is enough, which UTF-8 forbids. Empty
  // input counts as text, so a caller cannot conclude from this check alone that there is
  // something to read.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"GIMP Palette\r\n1 2 3\tName\n", true},
      {"Name: Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xA8\n", true},
      {"\xEF\xBB\xBF#102030\n", true},
      {std::string("#102030\0\n", 9), false},
      {"#102030\x1B\n", false},
      {"\x7F", false},
      {"caf\xC3", false},           // cut in a sequence
      {"caf\xC3\x28", false},       // not a continuation byte
      {"\x80zz", false},            // a continuation byte first
      {"\xC0\xAF", false},          // an overlong lead
      {"\xF8\x88\x80\x80", false},  // no such lead
  };
  for (const auto& [text, isText] : cases) {
    EXPECT_EQ(IsText({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), isText) << text;
  }
}

TEST(PictureRead, PicturesGiveTheirPixelsAndPalette) {
  // The raw file is the yardstick for the palettes of all kinds here. For the pixels it is the
  // LBM, which the PNG must match index for index.
  Bytes samplePalette = FileBytes(std::string(SAMPLE_DIR) + "/sample.pal");
  PictureOrPalette lbm;
  ASSERT_FALSE(Decode(FileBytes(std::string(SAMPLE_DIR) + "/sample.lbm"), &lbm).exited);
  EXPECT_EQ(lbm.width, 320);
  EXPECT_EQ(lbm.height, 200);
  EXPECT_EQ(ColorsOf(lbm.palette), samplePalette);
  PictureOrPalette png;
  Outcome outcome = Decode(FileBytes(std::string(FIXTURE_DIR) + "/sample.png"), &png);
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(ColorsOf(png.palette), samplePalette);
  EXPECT_EQ(png.pixels, lbm.pixels);
  for (const char* text : {"sample.gpl", "sample_jasc.pal", "sample.hex"}) {
    PictureOrPalette palette;
    ASSERT_FALSE(Decode(FileBytes(std::string(FIXTURE_DIR) + "/" + text), &palette).exited);
    EXPECT_EQ(ColorsOf(palette.palette), samplePalette) << text;
  }
}

// Refused by the header before any decoding: also when the file ends after
// its header, or when the header claims a picture too large to decode.
TEST(PictureRead, PngsWithoutPaletteAreRefused) {
  for (const char* file : {"rgb.png", "rgba.png", "grey.png", "grey_16.png"}) {
    const Bytes whole = FileBytes(std::string(FIXTURE_DIR) + "/png/" + file);
    // 33 bytes are the 8 of the signature and the 25 of the whole IHDR chunk: length, type, 13
    // data bytes and CRC. The colour type is among them, which is all this refusal needs.
    const Bytes header(whole.begin(), whole.begin() + 33);
    Bytes huge = whole;
    // Makes both sides 0x7F7F7F7F, over two thousand million pixels, and leaves the chunk's CRC as
    // it was. The answer must still be the missing palette, not the size or the checksum.
    for (int k = 16; k < 24; k++) huge[k] = 0x7F;  // width and height
    for (const Bytes& bytes : {whole, header, huge}) {
      PictureOrPalette input;
      Outcome outcome = Decode(bytes, &input);
      EXPECT_EQ(outcome.status, 1) << file << ", " << bytes.size() << " bytes";
      EXPECT_EQ(outcome.output, "pal has no palette: save it as an indexed (8-bit) PNG\n")
          << file << ", " << bytes.size() << " bytes";
    }
  }
}

// The colour lines of a GIMP palette, read with sscanf.
Bytes GimpColors(const std::string& text, int* lines) {
  // A second, much simpler reading to compare the parser with: a line counts as a colour if it
  // starts with three numbers, so the header, names and comments drop out and a colour's name
  // after its numbers is ignored.
  Bytes colors;
  *lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end runs to the end of the text; start then goes past the size
    // and the loop stops.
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
  // The palettes belong to the system, not to the fixtures, so the test is skipped on a machine
  // without them.
  if (!directory) GTEST_SKIP() << "no " << folder << " (Debian's gimp-data)";
  closedir(directory);
  int read = 0;
  for (const std::string& name : FileNames(folder)) {
    std::string text = ReadFileBytes(folder + "/" + name);
    int count;
    Bytes colors = GimpColors(text, &count);
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(text), &input);
    // Palettes over the limit are legal for GIMP but must be refused here, so they are checked for
    // that message and left out of the tally.
    if (count > 256) {
      EXPECT_NE(outcome.output.find("more than 256 colours"), std::string::npos) << name;
      continue;
    }
    ASSERT_FALSE(outcome.exited) << name << ": " << outcome.output;
    EXPECT_EQ(ColorsOf(input.palette), PaletteOf(colors)) << name;
    read++;
  }
  // Without a lower bound the test would pass on a folder that is empty or holds only palettes
  // over the limit.
  EXPECT_GE(read, 30);
}

TEST(PictureRead, APaletteAloneIsShownAsSwatches) {
  PictureOrPalette palette;
  // One colour for all entries, since the swatches are made of indices and must not depend on the
  // colours.
  palette.palette.colors.fill(9);
  GiveSwatchesToPalette(&palette);
  ASSERT_EQ(palette.width, 320);
  ASSERT_EQ(palette.height, 192);
  ASSERT_EQ(palette.pixels.size(), 320u * 192);
  // The 320 x 192 pixels are 16 x 16 swatches of 20 x 12, so a pixel's index is y / 12 * 16 + x /
  // 20. The points try both sides of a border: (19, 11) is still in swatch 0 and (20, 0) in swatch
  // 1; (45, 30) is in row 2, column 2, which gives 34.
  auto at = [&](int x, int y) { return palette.pixels[y * 320 + x]; };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(19, 11), 0);
  EXPECT_EQ(at(20, 0), 1);
  EXPECT_EQ(at(0, 12), 16);
  EXPECT_EQ(at(45, 30), 2 * 16 + 2);
  EXPECT_EQ(at(319, 191), 255);

  // Anything that already has pixels must be left as it is, so callers need not ask first whether
  // they hold a picture.
  PictureOrPalette picture;
  picture.pixels = {1, 2, 3};
  picture.width = 3;
  picture.height = 1;
  GiveSwatchesToPalette(&picture);
  EXPECT_EQ(picture.pixels, (Bytes{1, 2, 3}));
  EXPECT_EQ(picture.width, 3);
}

// Build's palette files in both forms, with any count and an extension:
// the palette's 6-bit terms shifted to 8-bit ones, every entry a colour.
TEST(PictureRead, BuildPaletteFilesGiveTheirPalette) {
  const std::string terms = SixBitTerms(5);
  // 1 and 256 are the ends of the range of shade counts; 0 and 257 are refused in
  // DamagedEngineFilesAreRefused. The shade tables and the extension decide whether the file is
  // accepted, but add nothing to the result.
  const std::pair<const char*, std::string> cases[] = {
      {"32 shades", PaletteDatOf(terms, 32)},
      {"1 shade", PaletteDatOf(terms, 1)},
      {"256 shades", PaletteDatOf(terms, 256)},
      {"an extension of 2 tables and 3", PaletteDatOf(terms, 32, ExtensionOf(2, 3))},
      {"an extension of no table", PaletteDatOf(terms, 16, ExtensionOf(0, 0))},
      {"the older form", OldPaletteFile(terms).Whole()},
  };
  for (const auto& [name, file] : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(file), &input);
    ASSERT_FALSE(outcome.exited) << name << ": " << outcome.output;
    EXPECT_EQ(ColorsOf(input.palette), TextBytes(EightBitTerms(terms))) << name;
    EXPECT_EQ(input.palette.count, 256) << name;
    EXPECT_TRUE(input.pixels.empty()) << name;
  }
}

// A PCX gives its pixels and its trailing palette. A whole number of raw
// palettes whose first colour reads as a PCX's first bytes stays a raw
// palette unless a PCX palette's mark stands before its last 768 bytes.
TEST(PictureRead, PcxPicturesGiveTheirPixelsAndPalette) {
  Palette palette;
  // Colour k is the grey 255 - k, so each entry is different and a palette read from a shifted
  // place would not match.
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(255 - i / 3);
  // In PCX data a byte with its two top bits set starts a run, so C0, FF and C1 cannot stand for
  // themselves and have to be written as runs of one. The six 7s begin at the end of the first row
  // and fill the second, so a run meets a row's end.
  const Bytes pixels = {0, 1, 0xC0, 0xFF, 7, 7, 7, 7, 7, 7, 2, 3, 4, 5, 0xC1};
  PictureOrPalette input;
  Outcome outcome = Decode(EncodePcx(pixels, 5, 3, palette), &input);
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(input.width, 5);
  EXPECT_EQ(input.height, 3);
  EXPECT_EQ(input.pixels, pixels);
  EXPECT_EQ(ColorsOf(input.palette), ColorsOf(palette));

  Bytes lump(2 * kPaletteBytes, 9);
  // These are the first four bytes of a PCX header: the signature, version 5, run-length coding
  // and 8 bits a pixel. All other bytes are 9, the one holding the number of planes included.
  lump[0] = 0x0A, lump[1] = 5, lump[2] = 1, lump[3] = 8;
  for (size_t length : {size_t{kPaletteBytes}, lump.size()}) {
    outcome = Decode(Bytes(lump.begin(), lump.begin() + length), &input);
    ASSERT_FALSE(outcome.exited) << length << ": " << outcome.output;
    EXPECT_EQ(ColorsOf(input.palette), Bytes(lump.begin(), lump.begin() + kPaletteBytes));
  }
  // The last 768 of the 1536 bytes start at 768, so the mark 0C belongs at 767. With it the same
  // bytes are taken for a PCX, and refused for the 9 planes that the filler gives.
  lump[kPaletteBytes - 1] = 0x0C;
  outcome = Decode(lump, &input);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output,
            "pal: a PCX of 8 bits and 9 planes: only 256-colour ones (8 bits, one plane) are read\n");
  Bytes cut = EncodePcx(pixels, 5, 3, palette);
  // One byte less moves the place where the mark is looked for, 769 bytes from the end, onto the
  // pixel data before it.
  cut.resize(cut.size() - 1);
  outcome = Decode(cut, &input);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, "pal: a PCX without a 256-colour palette at its end\n");
}

// Containers a byte or a count away from a whole one are no kind; a whole
// lookup file is refused for want of its palette's name.
TEST(PictureRead, DamagedEngineFilesAreRefused) {
  const std::string terms = SixBitTerms(3);
  std::string overTerm = PaletteDatOf(terms, 32);
  // 64 is the smallest value that does not fit 6 bits. One such byte anywhere in the palette is
  // enough to refuse the file.
  overTerm[700] = 64;
  std::string countPastEnd = PaletteDatOf(terms, 32);
  // The file holds tables for 32 shades, so a count of 33 asks for one more than there is.
  countPastEnd[kShadeCountAt] = 33;
  std::string oldOverTerm = OldPaletteFile(terms).Whole();
  oldOverTerm[0] = '\xFF';
  const std::string palettes[kLookupPalettes] = {terms, terms, terms, terms, terms};
  const std::string lookup = LookupDatOf(2, palettes);
  std::string lookupOverTerm = lookup;
  // The last byte belongs to a palette that nobody has asked for, so the terms are checked when
  // the file is recognised, not when a palette is picked.
  lookupOverTerm.back() = 64;
  // substr(1) takes the missing byte from the front, which shifts all that follows as well as
  // shortening the file. The added byte is a zero, to show that even harmless-looking padding
  // breaks the exact size.
  const std::pair<const char*, std::string> cases[] = {
      {"a palette file a byte short", PaletteDatOf(terms, 32).substr(1)},
      {"a palette file a byte over", PaletteDatOf(terms, 32, std::string(1, '\0'))},
      {"a shade count past the end", countPastEnd},
      {"a shade count of 0", PaletteDatOf(terms, 0)},
      {"a shade count of 257", PaletteDatOf(terms, 257)},
      {"a 6-bit term over 63", overTerm},
      {"an extension cut short", PaletteDatOf(terms, 1, ExtensionOf(1, 2).substr(1))},
      {"an extension's logarithm of 8", PaletteDatOf(terms, 1, ExtensionOf(1, 8))},
      {"the older form with a term over 63", oldOverTerm},
      {"the older form a byte short", OldPaletteFile(terms).Whole().substr(1)},
      {"a lookup file a byte short", lookup.substr(1)},
      {"a lookup file a byte over", lookup + '\0'},
      {"a lookup file with a term over 63", lookupOverTerm},
  };
  for (const auto& [name, file] : cases) {
    PictureOrPalette input;
    Outcome outcome = Decode(TextBytes(file), &input, true);
    EXPECT_EQ(outcome.status, 1) << name;
    EXPECT_EQ(outcome.output, "No FORM ID at start of file!\n\n") << name;
    EXPECT_EQ(outcome.errors, NoKindLine("pal")) << name;
  }
  PictureOrPalette input;
  Outcome outcome = Decode(TextBytes(lookup), &input, true);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output,
            "pal is a lookup file: name one of its palettes, as pal:<palette> (water, slime, "
            "title, logo, ending or 1 to 5)\n");
  // Nothing on standard error: the file was recognised, so the line about unknown kinds must not
  // appear.
  EXPECT_EQ(outcome.errors, "");
}

// "<lookup file>:<palette>" reads that palette where no file has the whole
// name; a file that has it is read as itself.
TEST(PictureRead, LookupPalettesAreReadOnRequest) {
  TempDir dir;
  // Five different palettes, so the colours read tell which one was picked.
  const std::string palettes[kLookupPalettes] = {SixBitTerms(1), SixBitTerms(2), SixBitTerms(3),
                                                 SixBitTerms(4), SixBitTerms(5)};
  WriteFileBytes(dir.File("LOOKUP.DAT"), LookupDatOf(3, palettes));
  // A real file whose name looks like a request. It holds the sample palette and not the lookup
  // file's first one, so the result shows which of the two was read.
  WriteFileBytes(dir.File("LOOKUP.DAT:water"), ReadFileBytes(SAMPLE_DIR "/sample.pal"));
  WriteFileBytes(dir.File("raw.pal"), ReadFileBytes(SAMPLE_DIR "/sample.pal"));
  WriteFileBytes(dir.File("empty"), "");
  // Reads by path, unlike Decode, because the split at the colon is made on the file name.
  auto read = [&](const std::string& name, PictureOrPalette* input) {
    return RunCatchingExit(
        [&] { *input = ReadPictureOrPalette(dir.File(name).c_str(), EmptyInput::kNamed); });
  };
  // Words match in any case, and numbers count from 1 while the array counts from 0: "1" is
  // palettes[0] and "5" is palettes[4]. Water is asked for by number here, since its word is taken
  // by the file above.
  const std::pair<const char*, int> requests[] = {
      {"SLIME", 1}, {"Title", 2}, {"logo", 3}, {"ending", 4}, {"1", 0}, {"5", 4}};
  for (const auto& [word, which] : requests) {
    PictureOrPalette input;
    Outcome outcome = read(std::string("LOOKUP.DAT:") + word, &input);
    ASSERT_FALSE(outcome.exited) << word << ": " << outcome.output;
    EXPECT_EQ(ColorsOf(input.palette), TextBytes(EightBitTerms(palettes[which]))) << word;
    EXPECT_EQ(input.palette.count, 256);
  }
  PictureOrPalette input;
  ASSERT_FALSE(read("LOOKUP.DAT:water", &input).exited);
  EXPECT_EQ(ColorsOf(input.palette), FileBytes(SAMPLE_DIR "/sample.pal"));

  const std::string d = dir.path + "/";
  // If neither the whole name nor the part before the colon exists, the error is the plain one for
  // opening the whole name. If the part before it exists, the message says why it did not serve:
  // it is no lookup file, an empty one included, or it has no such palette. The word after the
  // colon is quoted, so a missing one shows as "".
  const std::pair<const char*, std::string> refusals[] = {
      {"none.dat:water", "Error opening " + d + "none.dat:water: No such file or directory"},
      {"raw.pal:water",
       d + "raw.pal:water: " + d + "raw.pal is no lookup file (LOOKUP.DAT), and no file has the "
                                   "whole name"},
      {"empty:logo",
       d + "empty:logo: " + d + "empty is no lookup file (LOOKUP.DAT), and no file has the whole "
                                "name"},
      {"LOOKUP.DAT:green",
       d + "LOOKUP.DAT:green: no palette \"green\" in a lookup file (water, slime, title, logo, "
           "ending or 1 to 5)"},
      {"LOOKUP.DAT:6",
       d + "LOOKUP.DAT:6: no palette \"6\" in a lookup file (water, slime, title, logo, ending "
           "or 1 to 5)"},
      {"LOOKUP.DAT:",
       d + "LOOKUP.DAT:: no palette \"\" in a lookup file (water, slime, title, logo, ending or "
           "1 to 5)"},
  };
  for (const auto& [name, message] : refusals) {
    Outcome outcome = read(name, &input);
    EXPECT_EQ(outcome.status, 1) << name;
    EXPECT_EQ(outcome.output, message + "\n");
  }
}

}  // namespace
