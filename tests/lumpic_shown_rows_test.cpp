// An engine's file as the rows a picture shows and the bytes it keeps: each
// kind split and put together again byte for byte, an edited row byte
// landing in its place, a PCX packed by another writer kept as it was, and
// kept pieces that cannot make the file refused in one line.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/engine_files.h"
#include "formats/pcx.h"
#include "formats/png_read.h"
#include "lumpic/shown_rows.h"
#include "tests/harness.h"
#include "tests/engine_fixtures.h"

namespace lumpic {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Of(const std::string& bytes) { return Bytes(bytes.begin(), bytes.end()); }

Palette Greys() {
  Palette palette;
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(i / 3);
  return palette;
}

// Rows of runs: row y holds y + 1 bytes of 0xC5 (a byte that is always a
// run), then bytes counting up from y.
Bytes RunRows(int height) {
  Bytes rows(size_t(height) * 256);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < 256; x++) rows[y * 256 + x] = static_cast<uint8_t>(x <= y ? 0xC5 : x + y);
  }
  return rows;
}

// The rows as a PCX, its header saying 300 dots an inch (the kit writes
// 72), so that a header kept is told from one written anew.
Bytes Pcx(const Bytes& rows) {
  Bytes file = EncodePcx(rows, 256, static_cast<int>(rows.size() / 256), Greys());
  file[12] = file[14] = 300 & 0xFF;
  file[13] = file[15] = 300 >> 8;
  return file;
}

// The rows as another writer packs them: every byte a run of one.
Bytes PcxOfRunsOfOne(const Bytes& rows) {
  const Bytes file = Pcx(rows);
  Bytes runs;
  for (uint8_t byte : rows) runs.insert(runs.end(), {0xC1, byte});
  return Bytes(file.begin(), file.begin() + kPcxHeaderBytes) + runs +
         Bytes(file.end() - kPcxPaletteBytes, file.end());
}

struct Split {
  const char* what;
  Bytes file;
  size_t rowsAt;  // where the rows lie in the file, for the raw kinds
  int height;
};

std::vector<Split> EachKind() {
  return {
      {"a palette file of 32 shades", Of(PaletteFile(32).Whole()), kShadesAt, 288},
      {"one of 1 shade", Of(PaletteFile(1).Whole()), kShadesAt, 257},
      {"one of 256 shades and an extension", Of(PaletteFile(256, 2).Whole()), kShadesAt, 512},
      {"one with an extension and its last byte", Of(PaletteFile(2, 1, 7).Whole()), kShadesAt, 258},
      {"the old form", Of(OldPaletteFile().Whole()), kPaletteBytes, 32},
      {"a PCX of 256 x 320", Pcx(RunRows(320)), 0, 320},
      {"a PCX another writer packed", PcxOfRunsOfOne(RunRows(40)), 0, 40},
  };
}

TEST(LumpicShownRows, EachKindComesBackByteForByte) {
  for (const Split& c : EachKind()) {
    ShownFile shown;
    Bytes back;
    Outcome outcome = RunCatchingExit([&] {
      shown = ShowFile("f", c.file);
      back = RebuiltFile("p.png", shown.rows, c.height, shown.layout, shown.trailing);
    });
    ASSERT_FALSE(outcome.exited) << c.what << ": " << outcome.output;
    EXPECT_EQ(shown.rows.size(), size_t(c.height) * 256) << c.what;
    if (c.rowsAt > 0) {
      EXPECT_TRUE(std::equal(shown.rows.begin(), shown.rows.end(), c.file.begin() + c.rowsAt))
          << c.what;
    } else {
      EXPECT_TRUE(shown.rows == DecodePcx("f", c.file).pixels) << c.what;
    }
    EXPECT_TRUE(back == c.file) << c.what;
  }
}

// A raw row's byte lands at its own offset and nowhere else; a PCX's
// edited rows are packed anew, its header and palette kept.
TEST(LumpicShownRows, AnEditedRowByteComesBackInItsPlace) {
  for (const Split& c : EachKind()) {
    Bytes back;
    Outcome outcome = RunCatchingExit([&] {
      ShownFile shown = ShowFile("f", c.file);
      shown.rows[2 * 256 + 9] ^= 0x55;
      back = RebuiltFile("p.png", shown.rows, c.height, shown.layout, shown.trailing);
    });
    ASSERT_FALSE(outcome.exited) << c.what << ": " << outcome.output;
    if (c.rowsAt > 0) {
      ASSERT_EQ(back.size(), c.file.size()) << c.what;
      std::vector<size_t> changed;
      for (size_t i = 0; i < back.size(); i++) {
        if (back[i] != c.file[i]) changed.push_back(i);
      }
      EXPECT_EQ(changed, std::vector<size_t>{c.rowsAt + 2 * 256 + 9}) << c.what;
      continue;
    }
    Bytes edited = DecodePcx("f", c.file).pixels;
    edited[2 * 256 + 9] ^= 0x55;
    EXPECT_TRUE(back == Pcx(edited)) << c.what;
  }
}

// A PCX header kept in a picture, with a field changed.
Bytes HeaderWith(size_t at, int value) {
  Bytes header = Pcx(RunRows(4));
  header.resize(kPcxHeaderBytes);
  header[at] = static_cast<uint8_t>(value);
  header[at + 1] = static_cast<uint8_t>(value >> 8);
  return header;
}

TEST(LumpicShownRows, KeptPiecesThatCannotMakeTheFileAreRefused) {
  const Bytes pcxPalette = Bytes{0x0C} + Bytes(kPaletteBytes, 1);
  const Bytes before = Bytes{kPaletteFileLayout} + Of(PaletteFile(4).head);
  Bytes overTerms = before;
  overTerms[1 + 10] = 64;
  Bytes noCount = before;
  noCount[1 + kShadeCountAt] = 0;
  const std::string extended = PaletteFile(4, 1).tail;
  const Bytes cutExtension = Of(extended.substr(65536, extended.size() - 65536 - 1));
  Bytes overrun = Bytes{kPcxLayout} + HeaderWith(10, 3);  // 17 runs of 63 for 4 lines of 256
  for (int i = 0; i < 17; i++) overrun = overrun + Bytes{0xFF, 1};
  struct Case {
    const char* what;
    int height;
    Bytes layout;
    Bytes trailing;
    const char* message;
  };
  const Case cases[] = {
      {"a kind unknown",
       4,
       {7, 1, 2},
       {},
       "p.png: damaged PNG: its lmPl chunk is of a kind lumpic does not know (7)\n"},
      {"a palette file's bytes cut short",
       4,
       Bytes(before.begin(), before.end() - 1),
       {},
       "p.png: damaged PNG: its lmPl chunk keeps 769 bytes before the rows, not a palette "
       "file's 768 or 770\n"},
      {"a count of other rows",
       4 + 256 + 1,
       before,
       {},
       "p.png is 261 rows high: the palette file kept in it shows 260\n"},
      {"the old form's shades", 31, Bytes(before.begin(), before.end() - 2), Bytes(kHalfTableBytes),
       "p.png is 31 rows high: the palette file kept in it shows 32\n"},
      {"the old form's half table cut short", 32, Bytes(before.begin(), before.end() - 2),
       Bytes(kHalfTableBytes - 1),
       "p.png: damaged PNG: the bytes kept in its lmPl and lmPt chunks do not make a palette "
       "file with its rows\n"},
      {"a palette term over 63",
       260,
       overTerms,
       {},
       "p.png: damaged PNG: the bytes kept in its lmPl and lmPt chunks do not make a palette "
       "file with its rows\n"},
      {"a count of 0",
       256,
       noCount,
       {},
       "p.png: damaged PNG: the bytes kept in its lmPl and lmPt chunks do not make a palette "
       "file with its rows\n"},
      {"an extension cut short", 260, before, cutExtension,
       "p.png: damaged PNG: the bytes kept in its lmPl and lmPt chunks do not make a palette "
       "file with its rows\n"},
      {"a PCX header cut short", 4, Bytes{kPcxLayout} + Bytes(127), pcxPalette,
       "p.png: damaged PNG: its lmPl chunk keeps 127 bytes of a PCX's 128-byte header\n"},
      {"a PCX of another height", 4, Bytes{kPcxLayout} + HeaderWith(10, 319), pcxPalette,
       "p.png is 4 rows high: the PCX header kept in it says 320\n"},
      {"a PCX of another width", 4, Bytes{kPcxLayout} + HeaderWith(8, 319), pcxPalette,
       "p.png: the PCX header kept in it is 320 pixels wide: a PCX of tables is 256 wide\n"},
      {"a PCX of other lines", 4, Bytes{kPcxLayout} + HeaderWith(66, 258), pcxPalette,
       "p.png: the PCX header kept in it is 258 bytes a line: a PCX of tables is 256 bytes a "
       "line\n"},
      {"a PCX of two planes", 4, Bytes{kPcxLayout} + HeaderWith(65, 2), pcxPalette,
       "p.png: the PCX header kept in it is of 8 bits and 2 planes: a PCX of tables is 8 bits "
       "and one plane\n"},
      {"a PCX palette without its mark", 4, Bytes{kPcxLayout} + HeaderWith(10, 3),
       Bytes{0x0D} + Bytes(kPaletteBytes, 1),
       "p.png: damaged PNG: its lmPt chunk holds 769 bytes, not a PCX's 0x0C and palette\n"},
      {"a PCX palette cut short", 4, Bytes{kPcxLayout} + HeaderWith(10, 3),
       Bytes(pcxPalette.begin(), pcxPalette.end() - 1),
       "p.png: damaged PNG: its lmPt chunk holds 768 bytes, not a PCX's 0x0C and palette\n"},
      {"a PCX's own runs overrunning", 4, overrun, pcxPalette,
       "p.png: damaged PCX: a run passes the end of its last line\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunCatchingExit(
        [&] { RebuiltFile("p.png", RunRows(c.height), c.height, c.layout, c.trailing); });
    EXPECT_EQ(outcome.status, 1) << c.what;
    EXPECT_EQ(outcome.output, c.message) << c.what;
  }
}

// A PCX that is no picture of tables, or damaged, is refused by name; as
// an existing output the first is plain bytes.
TEST(LumpicShownRows, APcxThatIsNoPictureOfTablesIsRefused) {
  Bytes wide = EncodePcx(Bytes(320 * 2, 3), 320, 2, Greys());
  Bytes damaged = Pcx(RunRows(4));
  damaged.erase(damaged.begin() + kPcxHeaderBytes, damaged.begin() + kPcxHeaderBytes + 10);
  Bytes lines = EncodePcx(Bytes(258 * 2, 3), 258, 2, Greys());  // then 256 of its 258 a line
  lines[8] = 255;
  lines[9] = 0;
  struct Case {
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {wide, "f.pcx is 320 pixels wide: a PCX of tables is 256 wide\n"},
      {lines, "f.pcx is 258 bytes a line: a PCX of tables is 256 bytes a line\n"},
      {damaged, "f.pcx: damaged PCX: its rows end before its 4 lines\n"},
      // Too short for a PCX's palette: bytes, not one table.
      {Bytes{0x0A, 5, 1, 8}, "f.pcx is 4 bytes long: not a whole number of 256-byte tables\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = RunCatchingExit([&] { ShowFile("f.pcx", c.file); });
    EXPECT_EQ(outcome.status, 1) << c.message;
    EXPECT_EQ(outcome.output, c.message);
  }
  ShownFile existing;
  Outcome outcome = RunCatchingExit([&] { existing = ExistingShown("f.pcx", wide); });
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_TRUE(existing.layout.empty());
  EXPECT_EQ(existing.rows.size() + existing.trailing.size(), wide.size());
}

// Tables whose first bytes read as a PCX header are tables: a PCX of tables
// says so at its end too.
TEST(LumpicShownRows, TablesThatStartAsAPcxAreTables) {
  Bytes tables(2 * 256, 7);
  tables[0] = 0x0A, tables[1] = 5, tables[2] = 1, tables[3] = 8, tables[65] = 1;
  ShownFile shown;
  Outcome outcome = RunCatchingExit([&] { shown = ShowFile("map.lmp", tables); });
  ASSERT_FALSE(outcome.exited) << outcome.output;
  EXPECT_EQ(shown.rows, tables);
  EXPECT_TRUE(shown.layout.empty());
}

}  // namespace
}  // namespace lumpic
