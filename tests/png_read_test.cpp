// Reading PNG pictures: files written by Pillow and netpbm (tests/fixtures),
// and damaged or hostile files built here chunk by chunk, each of which must
// end in one line naming the file, with nothing read past its end.
#include "formats/png_read.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the PNG decoder against stored pictures with known contents and against files assembled
// in memory. Decode runs DecodePng so that an exit becomes an Outcome, which the tests compare
// with the expected pixels or error line. The fixtures follow one index pattern and one palette
// formula, so expected colours are computed instead of stored. For the built files, Chunk,
// Deflated and Rows supply the parts that IndexedPng joins, and tests then insert, replace or
// garble pieces at known offsets.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/png/" + name; }

Bytes FixtureBytes(const std::string& name) {
  std::string bytes = ReadFileBytes(Fixture(name));
  return Bytes(bytes.begin(), bytes.end());
}

// Decodes from a heap block of exactly the file's size, so AddressSanitizer
// sees a read even one byte past its end.
Outcome Decode(const Bytes& file, PngPicture* picture) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[file.size()]);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!file.empty()) std::memcpy(image.get(), file.data(), file.size());
  // The picture is assigned only when DecodePng returns, so after a refusal it keeps the value the
  // caller gave it.
  return RunCatchingExit([&] { *picture = DecodePng("pic.png", {image.get(), file.size()}); });
}

// The fixtures' palette entry i and the index of pixel (x, y).
Bytes FixtureColor(int i) {
  // Entry 7 is (3, 125, 248), for example. Blue falls by one per entry, so no two of the 256
  // colours are equal and a wrong index shows up as a wrong color.
  return {static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256),
          static_cast<uint8_t>(255 - i)};
}

void ExpectRefused(const Outcome& outcome, const std::string& why) {
  EXPECT_TRUE(outcome.exited) << why;
  EXPECT_EQ(outcome.status, 1) << why;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // next check needs the first newline to be the last character, which makes the output exactly
  // one line.
  EXPECT_EQ(outcome.output.rfind("pic.png: ", 0), 0u) << why << ": " << outcome.output;
  EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << why << ": " << outcome.output;
}

struct IndexedCase {
  const char* file;
  int width;
  int height;
  int colors;
  bool ownOrder;  // the palette in the fixtures' order, so indices are known
};

TEST(PngRead, IndexedPicturesGiveTheirIndicesAndPalette) {
  const IndexedCase cases[] = {
      {"indexed_1.png", 9, 3, 2, true},
      {"indexed_2.png", 5, 4, 4, true},
      {"indexed_4.png", 7, 5, 16, true},
      {"indexed_8.png", 13, 11, 256, true},
      {"indexed_4_short_plte.png", 6, 2, 5, true},
      {"indexed_8_short_plte_trns.png", 17, 3, 40, true},
      {"indexed_1_interlaced.png", 9, 3, 2, false},
      {"indexed_2_interlaced.png", 5, 4, 4, false},
      {"indexed_4_interlaced.png", 7, 5, 16, false},
      {"indexed_8_interlaced.png", 13, 11, 256, false},
  };
  for (const IndexedCase& c : cases) {
    // Names the file in each failure below, since the assertions inside the loops print just the
    // coordinates.
    SCOPED_TRACE(c.file);
    PngPicture picture;
    Outcome outcome = Decode(FixtureBytes(c.file), &picture);
    ASSERT_FALSE(outcome.exited) << outcome.output;
    ASSERT_TRUE(picture.indexed);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    // Asserted before the loops, which index pixels and palette directly and would run past their
    // ends if either were short.
    ASSERT_EQ(picture.pixels.size(), size_t(c.width) * c.height);
    ASSERT_EQ(picture.palette.colors.size(), 768u);
    for (int y = 0; y < c.height; y++) {
      for (int x = 0; x < c.width; x++) {
        // The pattern in the indexed fixtures: with 4 colours, pixel (4, 3) has index 10 % 4 = 2.
        int expected = (x + 2 * y) % c.colors;
        int index = picture.pixels[y * c.width + x];
        if (c.ownOrder) {
          ASSERT_EQ(index, expected) << x << "," << y;
        }
        // Looking the index up in the picture's own palette makes this check hold for the
        // interlaced files too, whose palette order is not known.
        Bytes color(picture.palette.colors.begin() + 3 * index,
                    picture.palette.colors.begin() + 3 * index + 3);
        ASSERT_EQ(color, FixtureColor(expected)) << x << "," << y;
      }
    }
    if (c.ownOrder) {
      // The palette is filled up to 256 entries, and those the file does not define must be black.
      for (int i = c.colors; i < 256; i++) {
        ASSERT_EQ(Bytes(picture.palette.colors.begin() + 3 * i,
                        picture.palette.colors.begin() + 3 * i + 3),
                  Bytes(3, 0))
            << "entry " << i << " past the PLTE";
      }
    }
  }
}

// An indexed picture's tRNS gives the alphas of its first entries; other
// pictures have none to give.
TEST(PngRead, AnIndexedPictureGivesTheAlphasOfItsTrns) {
  // The first file's tRNS covers one entry, so one alpha is expected, not one for each of its 40
  // colours. The RGBA file has alpha per pixel, yet alphas stays empty.
  const std::pair<const char*, Bytes> cases[] = {
      {"indexed_8_short_plte_trns.png", {0}},
      {"indexed_8.png", {}},
      {"rgba.png", {}},
  };
  for (const auto& [file, alphas] : cases) {
    PngPicture picture;
    Outcome outcome = Decode(FixtureBytes(file), &picture);
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_EQ(picture.alphas, alphas) << file;
  }
}

TEST(PngRead, OtherPicturesGiveRedGreenBlue) {
  for (const char* file : {"rgb.png", "rgba.png", "grey.png", "grey_16.png"}) {
    SCOPED_TRACE(file);
    // The two grey fixtures are told apart by the first letter of their names, so a new file in
    // this list has to follow that naming.
    bool grey = file[0] == 'g';
    PngPicture picture;
    Outcome outcome = Decode(FixtureBytes(file), &picture);
    ASSERT_FALSE(outcome.exited) << outcome.output;
    EXPECT_FALSE(picture.indexed);
    EXPECT_EQ(picture.palette.count, 0);
    ASSERT_EQ(picture.width, 5);
    ASSERT_EQ(picture.height, 3);
    Bytes expected;
    for (int y = 0; y < 3; y++) {
      for (int x = 0; x < 5; x++) {
        uint8_t red = x * 40;
        // Three bytes per pixel whatever the file stores: grey is repeated across the channels,
        // 16-bit samples come out as 8-bit, and the alpha of rgba.png is not in the result. Pixel
        // (2, 1) is 80, 60, 100 in colour and 80, 80, 80 in grey.
        expected = expected +
                   (grey ? Bytes{red, red, red} : Bytes{red, static_cast<uint8_t>(y * 60), 100});
      }
    }
    EXPECT_EQ(picture.pixels, expected);
  }
}

TEST(PngRead, IsPngLooksAtTheSignatureOnly) {
  Bytes file = FixtureBytes("indexed_1.png");
  // The eight signature bytes alone are enough and seven are too few; changing the last of the
  // eight must already fail.
  EXPECT_TRUE(IsPng({file.data(), 8}));
  EXPECT_FALSE(IsPng({file.data(), 7}));
  file[7] ^= 1;
  EXPECT_FALSE(IsPng(file));
}

// ------------------------------------------------- Files built chunk by chunk

Bytes Big32(uint32_t value) {
  // PNG stores its numbers with the most significant byte first, whatever the host's order.
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// Wraps data as a PNG chunk: length, type, data, CRC. The CRC covers the type and data but not the
// length, and the wrapping adds 12 bytes. The offsets in the tests below rely on this.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes typed = Bytes(type, type + 4) + data;
  uint32_t crc = crc32(0, typed.data(), static_cast<uInt>(typed.size()));
  return Big32(static_cast<uint32_t>(data.size())) + typed + Big32(crc);
}

Bytes Deflated(const Bytes& raw) {
  // Starts as the worst-case size, which compress needs as its room, and is then overwritten with
  // the size really used.
  uLongf size = compressBound(raw.size());
  Bytes packed(size);
  EXPECT_EQ(compress(packed.data(), &size, raw.data(), raw.size()), Z_OK);
  packed.resize(size);
  return packed;
}

// An 8-bit indexed PNG of the given size whose image data is raw, deflated.
Bytes IndexedPng(uint32_t width, uint32_t height, const Bytes& raw) {
  Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // After the size come bit depth 8, colour type 3 for indexed, and zeros for compression, filter
  // and no interlacing. Width and height need not agree with raw, which is how the refused
  // pictures below are made.
  Bytes header = Big32(width) + Big32(height) + Bytes{8, 3, 0, 0, 0};
  // The round brackets make the PLTE six bytes of value 7, that is two equal entries.
  return signature + Chunk("IHDR", header) + Chunk("PLTE", Bytes(6, 7)) +
         Chunk("IDAT", Deflated(raw)) + Chunk("IEND", {});
}

// Rows of a filter byte 0 and width indices 1.
Bytes Rows(uint32_t width, uint32_t height) {
  // One extra byte per row for the filter type: Rows(3, 2) is 0 1 1 1 0 1 1 1.
  Bytes rows((width + 1) * height, 1);
  for (uint32_t y = 0; y < height; y++) rows[y * (width + 1)] = 0;
  return rows;
}

TEST(PngRead, BuiltFileReadsAndIndicesPastAShortPlteAreKept) {
  Bytes raw = Rows(3, 2);
  // Position 0 is the first row's filter byte, so this is pixel (0, 0).
  raw[1] = 200;  // the PLTE has two entries
  PngPicture picture;
  Outcome outcome = Decode(IndexedPng(3, 2, raw), &picture);
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(picture.pixels, (Bytes{200, 1, 1, 1, 1, 1}));
  // Six bytes come from the two PLTE entries, and the seventh, the first one past them, must be
  // zero.
  EXPECT_EQ(Bytes(picture.palette.colors.begin(), picture.palette.colors.begin() + 7),
            (Bytes{7, 7, 7, 7, 7, 7, 0}));
}

// A file that must be refused, with the complete output expected, newline included.
struct HostileCase {
  const char* name;
  Bytes file;
  const char* message;
};

// The kit's own chunk is kept wherever it comes, and a damaged one refused.
TEST(PngRead, TheKitsOwnChunkIsKeptAndADamagedOneRefused) {
  Bytes plain = IndexedPng(3, 2, Rows(3, 2));
  // The signature is 8 bytes, IHDR is 13 + 12 = 25 and the two-entry PLTE is 6 + 12 = 18, so a
  // chunk inserted here stands between PLTE and IDAT.
  const size_t afterPlte = 8 + 25 + 18;
  // IEND has no data, so it takes up the last 12 bytes.
  const size_t beforeIend = plain.size() - 12;
  auto with = [&](size_t at, const Bytes& chunks) {
    Bytes file = plain;
    file.insert(file.begin() + static_cast<ptrdiff_t>(at), chunks.begin(), chunks.end());
    return file;
  };
  struct Case {
    const char* what;
    Bytes file;
    Bytes trailing;
  };
  // An empty chunk gives the same result as none, and the type is matched by exact case: lmPT is
  // skipped without an error.
  const Case cases[] = {
      {"none", plain, {}},
      {"before the image data", with(afterPlte, Chunk("lmPt", {1, 2, 3})), {1, 2, 3}},
      {"after the image data", with(beforeIend, Chunk("lmPt", {4})), {4}},
      {"empty", with(afterPlte, Chunk("lmPt", {})), {}},
      {"another case of the type", with(afterPlte, Chunk("lmPT", {1})), {}},
  };
  for (const Case& c : cases) {
    PngPicture picture;
    Outcome outcome = Decode(c.file, &picture);
    ASSERT_FALSE(outcome.exited) << c.what << ": " << outcome.output;
    EXPECT_EQ(picture.trailing, c.trailing) << c.what;
  }
  Bytes garbled = with(afterPlte, Chunk("lmPt", {1, 2, 3}));
  // Skips the chunk's 4-byte length and 4-byte type to reach its first data byte. The stored CRC
  // still belongs to the old data.
  garbled[afterPlte + 8] ^= 1;
  const HostileCase refused[] = {
      {"a CRC error in it", garbled, "pic.png: damaged PNG: lmPt: CRC error\n"},
      {"two of them", with(afterPlte, Chunk("lmPt", {1}) + Chunk("lmPt", {2})),
       "pic.png: damaged PNG: more than one lmPt chunk\n"},
  };
  for (const HostileCase& c : refused) {
    PngPicture picture;
    EXPECT_EQ(Decode(c.file, &picture).output, c.message) << c.name;
  }
}

// The kit's second chunk is kept beside the first, each its own, however
// long (an engine's file keeps megabytes), and a damaged one refused.
TEST(PngRead, TheLayoutChunkIsKeptBesideTheTrailingOne) {
  const Bytes plain = IndexedPng(3, 2, Rows(3, 2));
  const size_t afterPlte = 8 + 25 + 18;
  auto with = [&](const Bytes& chunks) {
    Bytes file = plain;
    file.insert(file.begin() + static_cast<ptrdiff_t>(afterPlte), chunks.begin(), chunks.end());
    return file;
  };
  Bytes long_(3 << 20);
  // The value changes every 4099 bytes, out of step with power-of-two block sizes, so data shifted
  // by 8192 bytes, say, would not compare equal.
  for (size_t i = 0; i < long_.size(); i++) long_[i] = static_cast<uint8_t>(i / 4099);
  struct Case {
    const char* what;
    Bytes file;
    Bytes trailing;
    Bytes layout;
  };
  // The chunks appear in both orders, so neither result may depend on which one comes first.
  const Case cases[] = {
      {"both", with(Chunk("lmPl", {1, 2}) + Chunk("lmPt", {3})), {3}, {1, 2}},
      {"the layout alone", with(Chunk("lmPl", {4})), {}, {4}},
      {"three megabytes of each", with(Chunk("lmPt", long_) + Chunk("lmPl", long_)), long_, long_},
  };
  for (const Case& c : cases) {
    PngPicture picture;
    Outcome outcome = Decode(c.file, &picture);
    ASSERT_FALSE(outcome.exited) << c.what << ": " << outcome.output;
    EXPECT_TRUE(picture.trailing == c.trailing) << c.what;
    EXPECT_TRUE(picture.layout == c.layout) << c.what;
  }
  Bytes garbled = with(Chunk("lmPl", {1, 2, 3}));
  garbled[afterPlte + 8] ^= 1;
  // The second case puts an lmPt between the two lmPl chunks, so a repeat must be noticed even
  // when the two are not adjacent.
  const HostileCase refused[] = {
      {"a CRC error in it", garbled, "pic.png: damaged PNG: lmPl: CRC error\n"},
      {"two of them", with(Chunk("lmPl", {1}) + Chunk("lmPt", {2}) + Chunk("lmPl", {2})),
       "pic.png: damaged PNG: more than one lmPl chunk\n"},
  };
  for (const HostileCase& c : refused) {
    PngPicture picture;
    EXPECT_EQ(Decode(c.file, &picture).output, c.message) << c.name;
  }
}

TEST(PngRead, EveryTruncationIsRefused) {
  for (const char* file : {"indexed_4_interlaced.png", "indexed_8_short_plte_trns.png"}) {
    Bytes whole = FixtureBytes(file);
    // Runs from the empty file to the one lacking just its last byte, which cuts into the CRC of
    // IEND.
    for (size_t length = 0; length < whole.size(); length++) {
      PngPicture picture;
      ExpectRefused(Decode(Bytes(whole.begin(), whole.begin() + length), &picture),
                    std::string(file) + " cut at " + std::to_string(length));
    }
  }
}

TEST(PngRead, FlippedBytesAreReadOrRefusedCleanly) {
  Bytes whole = FixtureBytes("indexed_4_interlaced.png");
  int refused = 0;
  for (size_t at = 0; at < whole.size(); at++) {
    // Flips the lowest bit, the highest bit and all bits of each byte in turn, one change per
    // file.
    for (uint8_t flip : {0x01, 0x80, 0xff}) {
      Bytes file = whole;
      file[at] ^= flip;
      PngPicture picture;
      Outcome outcome = Decode(file, &picture);
      if (!outcome.exited) {
        // A changed file may still decode, but its pixel count must then match the size it
        // reports.
        EXPECT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height);
        continue;
      }
      refused++;
      ExpectRefused(outcome, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
    }
  }
  // Only the skipped gAMA chunk may change unnoticed: the rest is checked.
  EXPECT_GT(refused, 3 * static_cast<int>(whole.size()) - 3 * 16);
}

TEST(PngRead, HostileFilesAreRefusedWithTheirReason) {
  Bytes full = IndexedPng(4, 4, Rows(4, 4));
  Bytes garbledPlte = full;
  garbledPlte[8 + 25 + 8] ^= 0x55;  // the first byte of the PLTE chunk's data
  // The oversized pictures carry almost no image data, so their messages show that the size is
  // judged first. 16384 x 16384 is exactly at the limit, passes that check and is refused for its
  // data instead. The two cases of missing data end in different messages: one lacks nearly
  // everything, the other a single row of four.
  const HostileCase cases[] = {
      {"wider than the limit", IndexedPng(16385, 1, Rows(1, 1)),
       "pic.png: picture of 16385 x 1 pixels is too large (at most 16384 x 16384)\n"},
      {"higher than the limit", IndexedPng(1, 20000, Rows(1, 1)),
       "pic.png: picture of 1 x 20000 pixels is too large (at most 16384 x 16384)\n"},
      {"a huge header over a tiny body", IndexedPng(16384, 16384, Rows(4, 4)),
       "pic.png: damaged PNG: too little image data for 16384 x 16384 pixels\n"},
      {"image data beyond the picture", IndexedPng(4, 4, Rows(4, 400)),
       "pic.png: damaged PNG: IDAT: Too much image data\n"},
      {"image data short of the picture", IndexedPng(4, 4, Rows(4, 3)),
       "pic.png: damaged PNG: Not enough image data\n"},
      {"a CRC error", garbledPlte, "pic.png: damaged PNG: PLTE: CRC error\n"},
      {"an IHDR of 4 bytes, its CRC where the height was",
       Bytes(full.begin(), full.begin() + 8) + Chunk("IHDR", Big32(256)) +
           Bytes(full.begin() + 33, full.end()),
       "pic.png: damaged PNG: IHDR: invalid\n"},
      {"no signature", Bytes(full.begin() + 1, full.end()),
       "pic.png: damaged PNG: Not a PNG file\n"},
  };
  for (const HostileCase& c : cases) {
    PngPicture picture;
    Outcome outcome = Decode(c.file, &picture);
    // Checks the exit status and the single-line form, which the comparison of the message alone
    // would not cover.
    ExpectRefused(outcome, c.name);
    EXPECT_EQ(outcome.output, c.message) << c.name;
  }
}

}  // namespace
