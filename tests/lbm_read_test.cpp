// Reading LBM pictures from files built here byte by byte: what good files
// give, bit planes against the same picture in bytes, how each kind of bad
// file ends, and ByteRun1 rows on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/byterun1.h"
#include "formats/lbm_read.h"
#include "lib/vga.h"
#include "tests/harness.h"
#include "tests/lbm_fixtures.h"

namespace {

// The tests build each file as bytes, run the reader on it inside RunCatchingExit, which turns an
// ended program into an Outcome, and compare pixels, sizes, palette or messages. Most whole-file
// tests go through Decode, which hands the reader a heap copy and reports through a Picture.
// Tables of named cases hold input beside expected result, and a loop over each table puts the
// case's name in the failure trace. The row tests at the end call UnpackByteRun1 directly with a
// LbmSource, whose position shows how many bytes were taken.
Bytes Prefix(const Bytes& file, size_t length) {
  return Bytes(file.begin(), file.begin() + length);
}

// The first length bytes of a file, with the form length made to match.
Bytes CutForm(const Bytes& file, size_t length) {
  // The length must lie between 8 and the file's size: the four bytes of the form length are
  // written at offset 4, and length - 8 would wrap around below that.
  Bytes cut = Prefix(file, length);
  // The form length leaves out the "FORM" ID and itself, 8 bytes together, but counts the form
  // type. A cut at 12 therefore stores 4: the type and no chunks.
  Bytes formLength = Long(static_cast<uint32_t>(length - 8));
  std::copy(formLength.begin(), formLength.end(), cut.begin() + 4);
  return cut;
}

// As written by a writer that forgot the pad byte of the last chunk.
Bytes WithoutLastPad(const Bytes& file) { return CutForm(file, file.size() - 1); }

// What Decode hands out, in plain byte vectors that compare directly with the fixtures' Bytes. The
// sizes start at -1, which no expected size equals, so a picture that was never filled in can't
// pass for a decoded one.
struct Picture {
  Bytes pixels;
  Bytes palette;
  int width = -1;
  int height = -1;
};

// Decodes the image from a heap block of exactly its size, so a read past
// its end is caught by AddressSanitizer.
Outcome Decode(const Bytes& file, Picture* picture, bool* handedBack = nullptr) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[file.size()]);
  // The data pointer of an empty vector may be null, which memcpy must not be given even for 0
  // bytes. The new of size 0 above still yields a valid pointer.
  if (!file.empty()) std::memcpy(image.get(), file.data(), file.size());
  // Declared outside the lambda so that it outlives the caught exit. It gets a value only if
  // DecodeLbm returns, which is how a picture handed back is told from a program that ended.
  std::optional<LbmPicture> decoded;
  Outcome outcome = RunCatchingExit([&] {
    decoded = DecodeLbm("pic.lbm", {image.get(), file.size()});
  });
  if (handedBack) *handedBack = decoded.has_value();
  // On a failed decode the caller's Picture stays as it was, so callers assert on the outcome
  // before they look at it.
  if (decoded) {
    picture->pixels = decoded->pixels;
    picture->palette.assign(decoded->palette.colors.begin(), decoded->palette.colors.end());
    picture->width = decoded->width;
    picture->height = decoded->height;
  }
  return outcome;
}

// All 256 colours, 768 bytes: the same data that Cmap() puts in its chunk by default, so it is the
// expected palette wherever a case uses Cmap() unchanged.
Bytes FullPalette() { return Colors(256); }

// The pattern count times over, nothing for a count of 0. It repeats whole plane rows in a BODY as
// well as stretches of expected pixels.
Bytes Times(const Bytes& pattern, int count) {
  Bytes bytes;
  for (int i = 0; i < count; i++) bytes = bytes + pattern;
  return bytes;
}

// The count must not pass 256, or the number of zero bytes would go negative and turn into a huge
// size. PaletteOf(16) is 48 bytes of colour and 720 zeros.
Bytes PaletteOf(int count) { return Colors(count) + Repeat(kPaletteBytes - 3 * count, 0); }

// ------------------------------------------------------------- Good files

struct GoodCase {
  const char* name;
  // The whole file, form header included. Some cases add bytes after the form or take the last pad
  // byte away.
  Bytes file;
  int width;
  int height;
  // One byte for each pixel, row after row, with neither the pad bytes of the file nor bits past
  // the width.
  Bytes pixels;
  // The full 768 bytes, including the zeros for colours that the file's CMAP doesn't give.
  Bytes palette;
};

// Run lengths in the compressed cases follow from the control byte n: below 128 it copies the next
// n + 1 bytes, above 128 it repeats the next byte 257 - n times, and 128 does nothing. So {1, 'a',
// 'b', 254, 'c'} gives two literals and three times 'c', the five pixels of a row. In the
// 2000-pixel case 129, 136 and 0 give 128 + 121 + 1 = 250 bytes, one plane row.
std::vector<GoodCase> GoodCases() {
  // Planar expectations are read down the planes. In the case 3 pixels wide the planes alternate
  // between 0x7F and 0xBF in their first byte: the leftmost pixel is clear in the even planes and
  // set in the odd ones, giving 0xAA, the next is the reverse, 0x55, and the third is set in all
  // eight, 0xFF. The set bits after those three must leave no trace.
  return {
      {"plain even rows",
       Form("PBM ", Bmhd(2, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 4})),
       2,
       2,
       {1, 2, 3, 4},
       FullPalette()},
      {"plain odd rows skip their pad byte",
       Form("PBM ", Bmhd(3, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 0xEE, 4, 5, 6, 0xEE})),
       3,
       2,
       {1, 2, 3, 4, 5, 6},
       FullPalette()},
      {"compressed rows of literal, repeat and no-op runs",
       Form("PBM ", Bmhd(5, 2, 1) + Cmap() +
                        Chunk("BODY", {1, 'a', 'b', 254, 'c',               // row 1: ab ccc
                                       128, 255, 'd', 2, 'e', 'f', 'g'})),  // row 2: dd efg
       5, 2, Text("abcccddefg"), FullPalette()},
      {"compressed rows of odd width take no pad",
       Form("PBM ", Bmhd(3, 2, 1) + Cmap() + Chunk("BODY", {2, 1, 2, 3, 254, 9})),
       3,
       2,
       {1, 2, 3, 9, 9, 9},
       FullPalette()},
      {"chunks in any order, other chunks stepped over with their pad",
       Form("PBM ", Chunk("ANNO", Text("odd")) + Cmap() + Chunk("DPPS", {}) + Bmhd(1, 1) +
                        Chunk("TINY", {7}) + Chunk("BODY", {42, 0})),
       1,
       1,
       {42},
       FullPalette()},
      {"short CMAP leaves the other colours black",
       Form("PBM ", Bmhd(2, 1) + Cmap(16) + Chunk("BODY", {0, 15})),
       2,
       1,
       {0, 15},
       PaletteOf(16)},
      {"CMAP of odd length",
       Form("PBM ", Bmhd(2, 1) + Chunk("CMAP", {9, 8, 7, 6, 5}) + Chunk("BODY", {0, 1})),
       2,
       1,
       {0, 1},
       Bytes{9, 8, 7, 6, 5} + Repeat(kPaletteBytes - 5, 0)},
      {"CMAP longer than 768 bytes keeps the first 768",
       Form("PBM ",
            Bmhd(2, 1) + Chunk("CMAP", FullPalette() + Repeat(300, 0xCC)) + Chunk("BODY", {0, 1})),
       2,
       1,
       {0, 1},
       FullPalette()},
      {"later CMAP takes the place of the earlier",
       Form("PBM ", Bmhd(2, 1) + Cmap() + Chunk("CMAP", {1, 2, 3}) + Chunk("BODY", {0, 1})),
       2,
       1,
       {0, 1},
       Bytes{1, 2, 3} + Repeat(kPaletteBytes - 3, 0)},
      {"later BODY is decoded with the header then in force",
       Form("PBM ", Bmhd(2, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 4}) + Bmhd(3, 1, 1) +
                        Chunk("BODY", {254, 8})),
       3,
       1,
       {8, 8, 8},
       FullPalette()},
      {"compression other than 0 and 1 leaves rows zero",
       Form("PBM ", Bmhd(2, 2, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 4})),
       2,
       2,
       {0, 0, 0, 0},
       FullPalette()},
      {"BODY rows run on past the chunk's own length, to the end of the file",
       Form("PBM ", Bmhd(2, 2) + Cmap() + ChunkClaiming("BODY", 0, {})) + Bytes{1, 2, 3, 4},
       2,
       2,
       {1, 2, 3, 4},
       FullPalette()},
      {"file ending without its last pad byte",
       WithoutLastPad(Form("PBM ", Bmhd(3, 1) + Cmap() + Chunk("BODY", {5, 6, 7}))),
       3,
       1,
       {5, 6, 7},
       FullPalette()},
      {"bytes after the end of the form are not read as chunks",
       Form("PBM ", Bmhd(1, 1) + Cmap() + Chunk("BODY", {3, 0})) + Chunk("BODY", {4, 0}),
       1,
       1,
       {3},
       FullPalette()},

      {"ILBM of 1 plane: a byte's top bit is its leftmost pixel",
       Form("ILBM", Bmhd(16, 2, 0, 1) + Cmap() + Chunk("BODY", {0xA5, 0x0F, 0x00, 0x80})), 16, 2,
       Bytes{1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1} + Bytes{0, 0, 0, 0, 0, 0, 0, 0} +
           Bytes{1, 0, 0, 0, 0, 0, 0, 0},
       FullPalette()},
      {"ILBM of 5 planes: plane k gives bit k",
       Form("ILBM",
            Bmhd(16, 1, 0, 5) + Cmap() +
                Chunk("BODY", {0x80, 0xFF, 0x40, 0xFF, 0x20, 0xFF, 0x10, 0xFF, 0x08, 0xFF})),
       16, 1, Bytes{1, 2, 4, 8, 16, 0, 0, 0} + Repeat(8, 31), FullPalette()},
      {"ILBM of 8 planes 3 pixels wide: the bits past the width are left",
       Form("ILBM",
            Bmhd(3, 1, 0, 8) + Cmap() + Chunk("BODY", Times(Bytes{0x7F, 0xFF, 0xBF, 0xFF}, 4))),
       3,
       1,
       {0xAA, 0x55, 0xFF},
       FullPalette()},
      {"ILBM mask plane read and skipped",
       Form("ILBM", Bmhd(16, 1, 0, 1, 1) + Cmap() + Chunk("BODY", {0x80, 0x00, 0xFF, 0xFF})), 16, 1,
       Bytes{1} + Repeat(15, 0), FullPalette()},
      {"ILBM masking 2 adds no plane",
       Form("ILBM", Bmhd(16, 1, 0, 1, 2) + Cmap() + Chunk("BODY", {0x00, 0x01})), 16, 1,
       Repeat(15, 0) + Bytes{1}, FullPalette()},
      {"ILBM compressed plane rows, one stream each",
       Form("ILBM", Bmhd(16, 1, 1, 2) + Cmap() + Chunk("BODY", {255, 1, 1, 0xF0, 0x0F})),
       16,
       1,
       {2, 2, 2, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 2, 2, 3},
       FullPalette()},
      {"ILBM compression other than 0 and 1 leaves rows zero",
       Form("ILBM", Bmhd(16, 1, 2, 4) + Cmap() + Chunk("BODY", Repeat(8, 0xFF))), 16, 1,
       Repeat(16, 0), FullPalette()},
      // 2000 pixels: plane rows of 250 bytes, wider than a fixed 128-byte row.
      {"ILBM wider than 1024 pixels, masked",
       Form("ILBM", Bmhd(2000, 1, 0, 8, 1) + Cmap() + Chunk("BODY", Repeat(9 * 250, 0x5A))), 2000,
       1, Times(Bytes{0, 255, 0, 255, 255, 0, 255, 0}, 250), FullPalette()},
      {"ILBM wider than 1024 pixels, compressed",
       Form("ILBM", Bmhd(2000, 1, 1, 8) + Cmap() +
                        // 128 bytes of 1, 121 of 2 and one 3 in each plane row
                        Chunk("BODY", Times(Bytes{129, 1, 136, 2, 0, 3}, 8))),
       2000, 1,
       Times(Repeat(7, 0) + Bytes{255}, 128) + Times(Repeat(6, 0) + Bytes{255, 0}, 121) +
           Repeat(6, 0) + Bytes{255, 255},
       FullPalette()},
  };
}

TEST(DecodeLbmTest, GoodFilesGivePixelsPaletteAndSize) {
  for (const GoodCase& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    Picture picture;
    Outcome outcome = Decode(c.file, &picture);
    // An assertion, not an expectation: without a decoded picture the comparisons below would only
    // add noise. It leaves the test, so the cases after the failing one are not run.
    ASSERT_FALSE(outcome.exited) << outcome.output;
    // Reading a good picture prints nothing, even where a chunk is stepped over or the CMAP is
    // short or too long.
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.pixels, c.pixels);
    EXPECT_EQ(picture.palette, c.palette);
  }
}

TEST(DecodeLbmTest, FullScreenCompressedPicture) {
  // 320x200, each row two repeat runs of 128 and one literal run of 64.
  Bytes body;
  // Grown row by row beside the packed body, so that the expected pixels don't depend on any
  // unpacking code.
  Bytes expected;
  for (int y = 0; y < 200; y++) {
    auto shade = static_cast<uint8_t>(y);
    // Each row takes 5 + 64 = 69 bytes: 129 repeats a shade 128 times, twice, and 63 announces 64
    // literal bytes. Together they fill the 320 pixels exactly. The last row has shade 199, so
    // shade + 1 still fits a byte.
    body = body + Bytes{129, shade, 129, static_cast<uint8_t>(shade + 1), 63};
    expected = expected + Repeat(128, shade) + Repeat(128, static_cast<uint8_t>(shade + 1));
    for (int x = 0; x < 64; x++) {
      body.push_back(static_cast<uint8_t>(x ^ y));
      // The x ^ y bytes differ from one pixel to the next and from row to row, so a literal run
      // taken from the wrong place shows.
      expected.push_back(static_cast<uint8_t>(x ^ y));
    }
  }
  Picture picture;
  Outcome outcome =
      Decode(Form("PBM ", Bmhd(320, 200, 1) + Cmap() + Chunk("BODY", body)), &picture);
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
  EXPECT_EQ(picture.pixels, expected);
  EXPECT_EQ(picture.palette, FullPalette());
}

// The kind and the BMHD come with the picture, for a writer to keep them.
TEST(DecodeLbmTest, ThePictureKeepsItsKindAndItsHeader) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6};
  for (bool planar : {false, true}) {
    // Masking 2 is a value the header has to keep, yet it adds no mask plane, so the planar body
    // below holds just three planes a row.
    const Bytes header = Bmhd(3, 2, 0, planar ? 3 : 8, 2);
    // The same six pixels both ways. In the first planar row, pixels 1, 2, 3 have bit 0 set in the
    // first and third, 0xA0, bit 1 in the second and third, 0x60, and bit 2 in none. Each plane
    // row fills 2 bytes though the picture is 3 pixels wide, and each plain row of 3 has a pad
    // byte.
    const Bytes body = planar ? Bytes{0xA0, 0, 0x60, 0, 0, 0, 0x40, 0, 0x20, 0, 0xE0, 0}
                              : Bytes{1, 2, 3, 0, 4, 5, 6, 0};
    const Bytes file = Form(planar ? "ILBM" : "PBM ", header + Cmap() + Chunk("BODY", body));
    LbmPicture picture;
    Outcome outcome = RunCatchingExit([&] { picture = DecodeLbm("pic.lbm", file); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(picture.pixels, pixels) << planar;
    EXPECT_EQ(picture.planar, planar);
    const BitMapHeader& h = picture.header;
    // Puts the decoded fields back into the chunk's order and big-endian form, 20 bytes in all, so
    // one comparison covers every field, those that don't affect decoding included. A field
    // swapped or read in the wrong byte order would show.
    const Bytes fields = Short(h.w) + Short(h.h) + Short(h.x) + Short(h.y) +
                         Bytes{h.nPlanes, h.masking, h.compression, h.pad1} +
                         Short(h.transparentColor) + Bytes{h.xAspect, h.yAspect} +
                         Short(h.pageWidth) + Short(h.pageHeight);
    // The first 8 bytes of the chunk are its ID and length. The 20 bytes of data are even, so
    // there is no pad byte at the end to leave out.
    EXPECT_EQ(fields, Bytes(header.begin() + 8, header.end()));
  }
}

// Each row a stretch of one colour (repeat runs when packed) and a stretch
// of scattered ones, in the indexes that nPlanes planes can hold.
Bytes TwinPixels(int width, int height, int nPlanes) {
  Bytes pixels;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // The left half keeps one value per row, 1, 6 and 11 for the first three, before the mask.
      // The right half mixes x and y so that neighbours differ. At width 1 the left half is empty
      // and the single pixel comes from the second formula.
      int index = x < width / 2 ? y * 5 + 1 : (x * 37 + y * 101) ^ (x >> 3);
      // Keeps the low nPlanes bits, since a higher bit would have no plane to be stored in and the
      // picture couldn't come back equal. With 3 planes 11 becomes 3.
      pixels.push_back(static_cast<uint8_t>(index & ((1 << nPlanes) - 1)));
    }
  }
  return pixels;
}

// Runs each plane count with and without mask, plain and packed, at widths on both sides of the
// 16-pixel step: 15 and 16 need 2 bytes for a plane row, 17 needs 4, and 321 needs 42. The PBM
// twin is stored plain, so it serves as a second reference that uses neither planes nor runs.
TEST(DecodeLbmTest, IlbmPicturesGiveWhatTheirPbmTwinsGive) {
  for (int nPlanes = 1; nPlanes <= 8; nPlanes++) {
    for (bool masked : {false, true}) {
      for (bool packed : {false, true}) {
        for (int width : {1, 15, 16, 17, 321, 2000}) {
          SCOPED_TRACE(testing::Message() << nPlanes << " planes, masked " << masked << ", packed "
                                          << packed << ", width " << width);
          // More than one row is needed: a mask plane or pad byte wrongly stepped over does its
          // damage in the row that follows.
          const int height = 3;
          Bytes pixels = TwinPixels(width, height, nPlanes);
          // As many colours as the planes can index, from 2 to 256. Below 8 planes the CMAP is
          // short, and both pictures must fill up the rest of the palette alike.
          Bytes colorMap = Colors(1 << nPlanes);
          Picture ilbm;
          Picture pbm;
          Outcome outcome =
              Decode(IlbmPicture(pixels, width, height, colorMap, nPlanes, masked, packed), &ilbm);
          ASSERT_FALSE(outcome.exited) << outcome.output;
          ASSERT_FALSE(Decode(PbmPicture(pixels, width, height, colorMap), &pbm).exited);
          EXPECT_EQ(ilbm.width, width);
          EXPECT_EQ(ilbm.height, height);
          // Checked against the source pixels as well as the twin, because two readers' paths with
          // the same mistake would still agree with each other.
          EXPECT_EQ(ilbm.pixels, pixels);
          EXPECT_EQ(ilbm.pixels, pbm.pixels);
          EXPECT_EQ(ilbm.palette, pbm.palette);
        }
      }
    }
  }
}

// -------------------------------------------------------------- Bad files

struct BadCase {
  const char* name;
  Bytes file;
  // The complete text the program prints before it ends, newlines included. The comparison is
  // exact, so an extra or a missing message fails too.
  std::string output;
};

// Holds the name that Decode passes to DecodeLbm, and has to change along with it. The row tests
// use another name and so another text.
const std::string kTruncated = "File pic.lbm is truncated!\n\n";
const std::string kNoForm = "No FORM ID at start of file!\n\n";
const std::string kExceeded = "Decompression exceeded width!\n\n";

std::vector<BadCase> BadCases() {
  // A valid file that the letter cases spoil: each puts four other letters in front and keeps
  // everything from offset 4, so the ID is the only thing wrong.
  Bytes good = Form("PBM ", Bmhd(2, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 4}));
  // A header and palette that are in order, for cases whose fault lies in the BODY or in a chunk
  // after it.
  Bytes head = Bmhd(2, 1) + Cmap();
  // An "ILBM" picture 16 pixels wide: plane rows of 2 bytes.
  auto ilbm = [](uint8_t nPlanes, uint8_t masking, const Bytes& body) {
    // Two rows, uncompressed, so the BODY needs 2 x 2 bytes for each plane, mask included. One
    // plane with a mask takes 8 bytes, and 6 run out at the second row's mask. Three planes take
    // 12, and 10 run out at that row's last plane.
    return Form("ILBM", Bmhd(16, 2, 0, nPlanes, masking) + Cmap() + Chunk("BODY", body));
  };
  // ChunkClaiming stands in for Chunk where a BODY of odd length must run out. Rows may read past
  // the chunk to the end of the file, so the pad byte Chunk adds would serve as the missing pixel
  // or repeat byte and the file would decode. The length 0xFFFFFFF8 is chosen so that adding the 8
  // bytes of chunk header in 32 bits would wrap to 0. The 15 bytes given for 1024 pixels are one
  // short of the 16 that ByteRun1 needs at its best, 128 pixels from 2 bytes.
  return {
      {"empty file", {}, kNoForm},
      {"three bytes", Text("FOR"), kNoForm},
      {"first letter wrong", Text("XORM") + Bytes(good.begin() + 4, good.end()), kNoForm},
      {"second letter wrong", Text("FaRM") + Bytes(good.begin() + 4, good.end()), kNoForm},
      {"third letter wrong", Text("FOxM") + Bytes(good.begin() + 4, good.end()), kNoForm},
      {"fourth letter wrong", Text("FOR ") + Bytes(good.begin() + 4, good.end()), kNoForm},
      {"lower case", Text("form") + Bytes(good.begin() + 4, good.end()), kNoForm},
      {"unknown form type", Form("ACBM", Bmhd(2, 2) + Cmap()), "Unrecognized form type: ACBM\n\n"},
      {"form type in lower case", Form("pbm ", Bmhd(2, 2) + Cmap()),
       "Unrecognized form type: pbm \n\n"},
      {"form type without its space", Form("PBMX", Bmhd(2, 2) + Cmap()),
       "Unrecognized form type: PBMX\n\n"},

      {"BODY before any BMHD", Form("PBM ", Cmap() + Chunk("BODY", {1, 2})),
       "Malloc failure for 0 bytes\n"},
      {"width 0", Form("PBM ", Bmhd(0, 2) + Cmap() + Chunk("BODY", {1, 2})),
       "Malloc failure for 0 bytes\n"},
      {"height 0", Form("PBM ", Bmhd(2, 0) + Cmap() + Chunk("BODY", {1, 2})),
       "Malloc failure for 0 bytes\n"},
      {"no CMAP", Form("PBM ", Bmhd(2, 1) + Chunk("BODY", {1, 2})),
       "No CMAP chunk in pic.lbm!\n\n"},
      {"no BODY", Form("PBM ", Bmhd(2, 1) + Cmap()), "No BODY chunk in pic.lbm!\n\n"},
      {"no chunks at all", Form("PBM ", {}), "No CMAP chunk in pic.lbm!\n\n"},
      {"BODY only after the end of the form", Form("PBM ", head) + Chunk("BODY", {1, 2}),
       "No BODY chunk in pic.lbm!\n\n"},

      {"literal run one past an odd width (pad compressed along)",
       Form("PBM ", Bmhd(3, 1, 1) + Cmap() + Chunk("BODY", {3, 1, 2, 3, 0})), kExceeded},
      {"repeat run crossing the end of the row",
       Form("PBM ", Bmhd(3, 1, 1) + Cmap() + Chunk("BODY", {0, 1, 254, 2})), kExceeded},

      {"FORM alone", Text("FORM"), kTruncated},
      {"FORM and length only", Text("FORM") + Long(4), kTruncated},
      {"eleven bytes", Text("FORM") + Long(4) + Text("PBM"), kTruncated},
      {"form length beyond the file",
       Text("FORM") + Long(static_cast<uint32_t>(good.size() - 8 + 1)) +
           Bytes(good.begin() + 8, good.end()),
       kTruncated},
      {"form length near 4 GB",
       Text("FORM") + Long(0xFFFFFFFF) + Bytes(good.begin() + 8, good.end()), kTruncated},
      {"chunk header cut by the end of the form",
       Form("PBM ", head + Chunk("BODY", {1, 2}) + Text("ANNO")), kTruncated},
      {"chunk length running past the file", Form("PBM ", head + ChunkClaiming("BODY", 3, {1, 2})),
       kTruncated},
      {"chunk length near 4 GB", Form("PBM ", head + ChunkClaiming("ANNO", 0xFFFFFFF8, {})),
       kTruncated},
      {"BMHD whose 20 bytes run past the file",
       Form("PBM ", Cmap() + ChunkClaiming("BMHD", 4, {0, 2, 0, 1})), kTruncated},
      {"plain rows running out",
       Form("PBM ", Bmhd(2, 2) + Cmap() + ChunkClaiming("BODY", 3, {1, 2, 3})), kTruncated},
      {"plain odd row missing its pad before the next row",
       Form("PBM ", Bmhd(3, 2) + Cmap() + Chunk("BODY", {1, 2, 3, 4, 5, 6})), kTruncated},
      {"compressed rows without a control byte",
       Form("PBM ", Bmhd(2, 2, 1) + Cmap() + Chunk("BODY", {255, 1})), kTruncated},
      {"literal run cut short",
       Form("PBM ", Bmhd(4, 1, 1) + Cmap() + ChunkClaiming("BODY", 3, {3, 1, 2})), kTruncated},
      {"repeat run without its byte",
       Form("PBM ", Bmhd(4, 1, 1) + Cmap() + ChunkClaiming("BODY", 1, {253})), kTruncated},

      // The plane count is refused before any row is read: an empty BODY
      // would otherwise end as truncated.
      {"ILBM of 0 planes", ilbm(0, 0, {}), "Can't munge 0 bit planes!\n\n"},
      {"ILBM of 9 planes", ilbm(9, 0, {}), "Can't munge 9 bit planes!\n\n"},
      {"ILBM of 24 planes with a mask", ilbm(24, 1, {}), "Can't munge 24 bit planes!\n\n"},
      {"ILBM of 255 planes", ilbm(255, 0, {}), "Can't munge 255 bit planes!\n\n"},
      // A mask plane is read after the colour planes only when masking is 1.
      {"ILBM mask plane missing", ilbm(1, 1, Repeat(6, 0)), kTruncated},
      {"ILBM plain plane rows running out in the second row", ilbm(3, 0, Repeat(10, 0)),
       kTruncated},
      {"ILBM compressed plane row cut short",
       Form("ILBM", Bmhd(16, 1, 1, 2, 0) + Cmap() + ChunkClaiming("BODY", 3, {255, 1, 1})),
       kTruncated},
      {"ILBM compressed plane row too long",
       Form("ILBM", Bmhd(16, 1, 1, 1, 0) + Cmap() + Chunk("BODY", {254, 1})), kExceeded},

      // A file too short for its rows fails as the rows themselves fail, and
      // rows of an unknown compression, which nothing fills, are bounded by
      // the BODY.
      {"row too long in a file too short for the rows",
       Form("PBM ", Bmhd(3, 3, 1) + Cmap() + Chunk("BODY", {3, 1, 2, 3, 0})), kExceeded},
      {"65535 x 65535 compressed rows over a BODY of two bytes",
       Form("PBM ", Bmhd(65535, 65535, 1) + Cmap() + Chunk("BODY", {129, 1})), kTruncated},
      {"65535 x 65535 in an unknown compression",
       Form("ILBM", Bmhd(65535, 65535, 7, 8) + Cmap() + Chunk("BODY", Repeat(16, 0))),
       "pic.lbm: a BODY of 16 bytes in compression 7 cannot hold 65535 x 65535 pixels\n"},
      {"PBM in an unknown compression, one byte short",
       Form("PBM ", Bmhd(1024, 1, 2) + Cmap() + Chunk("BODY", Repeat(15, 0))),
       "pic.lbm: a BODY of 15 bytes in compression 2 cannot hold 1024 x 1 pixels\n"},
  };
}

TEST(DecodeLbmTest, BadFilesEndWithTheirMessageAndHandNothingBack) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    Picture picture;
    // Starts as true, the wrong answer, so the check below passes only if Decode really reported
    // that no picture came back.
    bool handedBack = true;
    Outcome outcome = Decode(c.file, &picture, &handedBack);
    // Expectations here, not assertions: nothing below relies on a picture, so one failing case
    // doesn't hide the others.
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_FALSE(handedBack);
  }
}

// "Malloc failure for 0 bytes" names nothing: a line on standard error
// says what is wrong with the file.
TEST(DecodeLbmTest, APictureOfNoPixelsSaysWhyBesideTheAllocationMessage) {
  // The message on standard error begins with the running program's name, taken from glibc, so the
  // test holds whatever its binary is called.
  const std::string tool = std::string(program_invocation_short_name) + ": pic.lbm: ";
  struct Case {
    const char* name;
    Bytes file;
    // Only the part that differs between cases; the program and file name go in front and a
    // newline after it in the comparison.
    std::string errors;
  };
  // A BMHD that comes after the BODY is no help: the BODY is decoded when it is met, with the
  // header known by then, and that one still has no size.
  const Case cases[] = {
      {"no BMHD", Form("PBM ", Cmap() + Chunk("BODY", {1, 2})), "no BMHD chunk before the BODY"},
      {"BODY before the BMHD", Form("PBM ", Cmap() + Chunk("BODY", {1, 2}) + Bmhd(2, 1)),
       "no BMHD chunk before the BODY"},
      {"width 0", Form("PBM ", Bmhd(0, 2) + Cmap() + Chunk("BODY", {1, 2})),
       "the BMHD gives a picture of 0 x 2 pixels"},
      {"height 0", Form("ILBM", Bmhd(16, 0, 0, 8) + Cmap() + Chunk("BODY", {})),
       "the BMHD gives a picture of 16 x 0 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image(c.file.begin(), c.file.end());
    // The second argument asks for standard error to be caught as well, which fills
    // outcome.errors. Standard output keeps its own text, and both are compared.
    Outcome outcome = RunCatchingExit([&] { DecodeLbm("pic.lbm", image); }, true);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, "Malloc failure for 0 bytes\n");
    EXPECT_EQ(outcome.errors, tool + c.errors + "\n");
  }
  // A good picture says nothing there.
  Bytes good = Form("PBM ", Bmhd(2, 1) + Cmap() + Chunk("BODY", {1, 2}));
  Picture picture;
  // Decode runs without catching standard error, so it is captured here by GoogleTest. The capture
  // must be ended by GetCapturedStderr below before another can begin.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Decode(good, &picture).exited);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DecodeLbmTest, FileCutAnywhereIsRefusedWithoutReadingPastIt) {
  // The first file has a CMAP of 15 bytes and an ANNO of 1, both with a pad byte, so cuts also
  // fall between odd data and its pad. The other two are one masked planar picture, packed and
  // plain, 17 pixels wide so that each plane row has unused bits.
  const Bytes files[] = {
      Form("PBM ",
           Bmhd(3, 2, 1) + Cmap(5) + Chunk("ANNO", {1}) + Chunk("BODY", {2, 1, 2, 3, 254, 9})),
      IlbmPicture(TwinPixels(17, 2, 3), 17, 2, Colors(8), 3, true, true),
      IlbmPicture(TwinPixels(17, 2, 3), 17, 2, Colors(8), 3, true, false),
  };
  for (const Bytes& file : files) {
    // Cut with the form length left as it was.
    for (size_t length = 0; length < file.size(); length++) {
      // Only the length is traced, so a failure tells where the file was cut but not which of the
      // files it was.
      SCOPED_TRACE(length);
      Picture picture;
      // Below 4 bytes the ID is incomplete. From 4 on it is whole, but the form length is cut
      // short or still claims the full file, which ends as truncated before any chunk matters.
      EXPECT_EQ(Decode(Prefix(file, length), &picture).output, length < 4 ? kNoForm : kTruncated);
    }
    // Cut with the form length made to match, so every chunk is checked
    // against the end of the file; a cut between chunks loses a chunk instead.
    for (size_t length = 12; length + 1 < file.size(); length++) {
      // Cuts start at 12, the first length that holds a whole form type. They stop two bytes short
      // of the full file, because the last byte may be a pad, and a file that lacks only that is
      // still good.
      SCOPED_TRACE(length);
      Picture picture;
      Outcome outcome = Decode(CutForm(file, length), &picture);
      EXPECT_TRUE(outcome.exited);
      // The message depends on where the cut falls. Inside a chunk it is truncation; at 12 or
      // right after the BMHD no CMAP is left; after the CMAP or the ANNO only the BODY is missing.
      EXPECT_TRUE(outcome.output == kTruncated ||
                  outcome.output == "No CMAP chunk in pic.lbm!\n\n" ||
                  outcome.output == "No BODY chunk in pic.lbm!\n\n")
          << outcome.output;
    }
  }
}

// ---------------------------------------------------------------- ReadLbm

TEST(ReadLbmTest, ReadsPictureFromFile) {
  TempDir dir;
  std::string name = dir.File("pic.lbm");
  Bytes file = Form("PBM ", Bmhd(3, 2) + Cmap(2) + Chunk("BODY", {1, 2, 3, 0, 4, 5, 6, 0}));
  // Built from a pair of iterators and not from a C string, which would stop at the first zero
  // byte.
  WriteFileBytes(name, std::string(file.begin(), file.end()));
  LbmPicture picture;
  Outcome outcome = RunCatchingExit([&] { picture = ReadLbm(name.c_str()); });
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  EXPECT_EQ(picture.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
  // The file's two colours come first and the other 254 are black.
  EXPECT_EQ(Bytes(picture.palette.colors.begin(), picture.palette.colors.end()), PaletteOf(2));
}

// An empty file ends differently here than in DecodeLbm: ReadLbm fails with the allocation message
// for 0 bytes, where DecodeLbm given no bytes reports the missing FORM ID.
TEST(ReadLbmTest, FileFailuresAndMessagesNameTheFile) {
  TempDir dir;
  // This name is never written to, so opening it fails with ENOENT. The expected text takes its
  // wording from strerror and so follows the C library.
  std::string missing = dir.File("missing.lbm");
  std::string empty = dir.File("empty.lbm");
  std::string bodiless = dir.File("bodiless.lbm");
  WriteFileBytes(empty, "");
  Bytes file = Form("PBM ", Bmhd(2, 1) + Cmap());
  WriteFileBytes(bodiless, std::string(file.begin(), file.end()));
  struct {
    std::string name;
    std::string output;
  } cases[] = {
      {missing, "Error opening " + missing + ": " + std::strerror(ENOENT) + "\n"},
      {empty, "Malloc failure for 0 bytes\n"},
      {bodiless, "No BODY chunk in " + bodiless + "!\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty unless ReadLbm returns, so it shows that a failed read hands back no picture.
    std::optional<LbmPicture> picture;
    Outcome outcome = RunCatchingExit([&] { picture = ReadLbm(c.name.c_str()); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_FALSE(picture.has_value());
  }
}

// ---------------------------------------------------------- UnpackByteRun1

Bytes Counting(int count) {
  Bytes bytes;
  // Counts from 1, so the bytes are nonzero and distinct up to a count of 255, and a run copied
  // from one place too early or too late shows.
  for (int i = 0; i < count; i++) bytes.push_back(static_cast<uint8_t>(i + 1));
  return bytes;
}

// One row to unpack with UnpackByteRun1. The source may hold more than the row needs; consumed
// then says where reading has to stop, so that the next row would begin at the right byte.
struct RunCase {
  const char* name;
  Bytes source;
  int width;
  Bytes row;        // what the row holds afterwards
  size_t consumed;  // source bytes taken
};

std::vector<RunCase> RunCases() {
  // In the case of several runs, 1 takes three bytes for "ab", 254 two for "ccc", 128 one for
  // nothing and 0 two for 'd'. That is 8 bytes for 6 pixels, and the two 9s stay unread. With
  // width 0 a control byte is taken all the same: it is read before the row is found to be full.
  return {
      {"129 repeats the next byte 128 times", {129, 7}, 128, Repeat(128, 7), 2},
      {"255 repeats it twice", {255, 7, 99}, 2, {7, 7}, 2},
      {"0 copies one byte", {0, 7, 99}, 1, {7}, 2},
      {"127 copies 128 bytes", Bytes{127} + Counting(128), 128, Counting(128), 129},
      {"128 takes no data byte", {128, 0, 7}, 1, {7}, 3},
      {"several runs fill the row exactly",
       {1, 'a', 'b', 254, 'c', 128, 0, 'd', 9, 9},
       6,
       Text("abcccd"),
       8},
      {"width 0 still takes one control byte", {128, 5}, 0, {}, 1},
  };
}

TEST(UnpackByteRun1Test, DecodesRunsAndStopsAtTheWidth) {
  for (const RunCase& c : RunCases()) {
    SCOPED_TRACE(c.name);
    // Exactly as large as the source, so a read past its last byte is caught just as a store past
    // the row is.
    std::unique_ptr<uint8_t[]> source(new uint8_t[c.source.size()]);
    std::memcpy(source.get(), c.source.data(), c.source.size());
    // Data, size, starting position and the name for messages. UnpackByteRun1 moves the position
    // forward in this object, which is why it can be checked after the call.
    LbmSource from{source.get(), c.source.size(), 0, "row.lbm"};
    // A destination of exactly the row's size: a byte stored past it is caught.
    std::unique_ptr<uint8_t[]> row(new uint8_t[c.width]);
    Outcome outcome = RunCatchingExit([&] { UnpackByteRun1(from, row.get(), c.width); });
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(Bytes(row.get(), row.get() + c.width), c.row);
    EXPECT_EQ(from.position, c.consumed);
  }
}

TEST(UnpackByteRun1Test, ContinuesFromTheSourcePosition) {
  // Reading starts at position 3, past the three 9s: 255 repeats 4 twice and 0 copies 5. Those
  // four bytes bring the position to 7, the end of the source.
  Bytes bytes = {9, 9, 9, 255, 4, 0, 5};
  LbmSource from{bytes.data(), bytes.size(), 3, "row.lbm"};
  uint8_t row[3];
  UnpackByteRun1(from, row, 3);
  EXPECT_EQ(Bytes(row, row + 3), (Bytes{4, 4, 5}));
  EXPECT_EQ(from.position, 7u);
}

// A row that must end the program, either because a run would go past the width or because the
// source stops before the row is full.
struct BadRunCase {
  const char* name;
  Bytes source;
  int width;
  std::string output;
};

TEST(UnpackByteRun1Test, OverlongRowsAndShortSourcesEnd) {
  // Separate from kTruncated because the text carries the name given in LbmSource. The message for
  // a row that is too long names no file, so kExceeded serves here as well.
  const std::string truncated = "File row.lbm is truncated!\n\n";
  // Three literals into 2 places, 257 - 253 = 4 copies into 3, and 1 + 2 pixels into 2 all pass
  // the width. A lone 128 fills nothing, so another control byte is needed and the source has
  // none.
  const BadRunCase cases[] = {
      {"literal run one past the width", {2, 1, 2, 3}, 2, kExceeded},
      {"repeat run past the width", {253, 1}, 3, kExceeded},
      {"second run past the width", {0, 1, 255, 2}, 2, kExceeded},
      {"no control byte", {}, 1, truncated},
      {"row ends after a no-op run", {128}, 1, truncated},
      {"literal bytes missing", {5, 1, 2}, 6, truncated},
      {"repeat byte missing", {129}, 128, truncated},
  };
  for (const BadRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<uint8_t[]> source(new uint8_t[c.source.size()]);
    // One case has no source bytes at all, and memcpy must not be given the null pointer an empty
    // vector may return.
    if (!c.source.empty()) std::memcpy(source.get(), c.source.data(), c.source.size());
    LbmSource from{source.get(), c.source.size(), 0, "row.lbm"};
    // Exactly the row's width, so a run that was stored before its length was checked would be
    // caught as well as reported.
    std::unique_ptr<uint8_t[]> row(new uint8_t[c.width]);
    Outcome outcome = RunCatchingExit([&] { UnpackByteRun1(from, row.get(), c.width); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.output, c.output);
  }
}

}  // namespace
