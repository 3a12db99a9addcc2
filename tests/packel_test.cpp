// packel's files: the engine's weighted match worked by hand and held
// against the plain rule on every colour, the shade and translucency
// arithmetic on a grey ramp (full brightness, the last shade, a fade, the
// rounding of negative differences), the palette file's layout and
// extension read back, the colormap's fullbright block, and the lookup
// file read back.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "formats/engine_files.h"
#include "formats/picture_read.h"
#include "match/blend_table.h"
#include "packel/light_levels.h"
#include "packel/lookup_dat.h"
#include "packel/palette_dat.h"
#include "packel/six_bit_match.h"
#include "tests/plain_palette_dat.h"

namespace packel {
namespace {

using Terms = std::array<uint8_t, kPaletteBytes>;

// std::array starts uninitialised, so the fill is what makes the values defined. Entries 0 and 255
// are allowed too.
std::array<bool, 256> All() {
  std::array<bool, 256> allowed;
  allowed.fill(true);
  return allowed;
}

// Entry i the grey i (6-bit) up to 63; the rest far red.
Terms GreyRamp() {
  // Each grey from 0 to 63 has an exact match at the entry of the same number, so a test that asks
  // for a grey reads the computed level straight from the chosen index.
  Terms terms;
  for (int e = 0; e < 256; e++) {
    const uint8_t grey = static_cast<uint8_t>(e);
    const uint8_t c[3] = {e < 64 ? grey : uint8_t{63}, e < 64 ? grey : uint8_t{0},
                          e < 64 ? grey : uint8_t{0}};
    std::copy(c, c + 3, terms.begin() + 3 * e);
  }
  return terms;
}

// Green weighs 59 and blue 11 in these sums. In the first case blue 3 costs 11 x 9 = 99 and red 2
// costs four times the red weight, so entry 2 wins although plain distance (4 against 9) prefers
// entry 1. In "the nearest past a nearer green", entry 1 has the exact green but costs 11 x 400 =
// 4400, and entry 2, 4 greens off, costs 59 x 16 = 944: the search may not stop at the closest
// green.
TEST(SixBitMatch, WorkedCases) {
  using Entry = std::pair<int, std::array<uint8_t, 3>>;
  struct Case {
    const char* what;
    std::vector<Entry> entries;  // the entries allowed; every other one far and excluded
    std::array<int, 3> target;
    int expected;
  };
  const Case cases[] = {
      {"weighted, not plain, distance", {{1, {2, 0, 0}}, {2, {0, 0, 3}}}, {0, 0, 0}, 2},
      {"green weighs most", {{1, {0, 1, 0}}, {2, {1, 0, 1}}}, {0, 0, 0}, 2},
      {"a tie, the lower index above", {{1, {6, 5, 5}}, {2, {4, 5, 5}}}, {5, 5, 5}, 1},
      {"a tie, the lower index below", {{1, {4, 5, 5}}, {2, {6, 5, 5}}}, {5, 5, 5}, 1},
      {"a tie across greens, lower green first", {{3, {5, 4, 5}}, {7, {5, 6, 5}}}, {5, 5, 5}, 3},
      {"a tie across greens, higher green first", {{3, {5, 6, 5}}, {7, {5, 4, 5}}}, {5, 5, 5}, 3},
      {"a repeated colour", {{4, {9, 9, 9}}, {2, {9, 9, 9}}}, {9, 9, 9}, 2},
      {"the nearest past a nearer green", {{1, {0, 10, 20}}, {2, {0, 14, 0}}}, {0, 10, 0}, 2},
      // 59 x 24^2 + 11 x 59^2 = 59 x 35^2: a tie that the green difference
      // alone reaches, above the target's green and below it.
      {"a tie at the green search's end, above",
       {{9, {0, 44, 61}}, {4, {0, 55, 2}}},
       {0, 20, 2},
       4},
      {"a tie at the green search's end, below", {{9, {0, 19, 61}}, {4, {0, 8, 2}}}, {0, 43, 2}, 4},
      {"the one entry left", {{200, {63, 63, 63}}}, {0, 0, 0}, 200},
  };
  for (const Case& c : cases) {
    Terms terms;
    // Entries a case doesn't name stay at 32, 32, 32 and out of allowed. In the last case they are
    // nearer to black than entry 200, so a match that overlooked allowed would fail there.
    terms.fill(32);
    std::array<bool, 256> allowed{};
    for (const auto& [entry, color] : c.entries) {
      std::copy(color.begin(), color.end(), terms.begin() + 3 * entry);
      allowed[entry] = true;
    }
    SixBitMatch match(terms.data(), allowed, false);
    EXPECT_EQ(match.Nearest(c.target[0], c.target[1], c.target[2]), c.expected) << c.what;
  }
}

// Palettes full of repeated terms and entries left out, every colour asked.
TEST(SixBitMatch, AgreesWithThePlainRuleOnEveryColour) {
  // The fixed seed makes the generator's numbers the same on each run, so a failure can be
  // repeated with the same standard library; how uniform_int_distribution maps them is left to the
  // library.
  std::mt19937 random(33);
  for (int round = 0; round < 3; round++) {
    Terms terms;
    std::uniform_int_distribution<int> term(0, round == 0 ? 63 : 7);
    // Round 0 draws from all 64 levels. The later rounds draw 0 to 7 times 9, so just the eight
    // levels 0, 9, ... 63, which makes equal terms and tied distances common.
    for (uint8_t& t : terms) t = static_cast<uint8_t>(round == 0 ? term(random) : term(random) * 9);
    std::array<bool, 256> allowed{};
    // About a quarter of the entries are left out in rounds 1 and 2, none in round 0. random()
    // stands first in the condition, so it is drawn in round 0 as well.
    for (int e = 0; e < 256; e++) allowed[e] = random() % 4 != 0 || round == 0;
    SixBitMatch match(terms.data(), allowed, false);
    for (int r = 0; r < 64; r++) {
      for (int g = 0; g < 64; g++) {
        for (int b = 0; b < 64; b++) {
          // One match answers all 64 x 64 x 64 = 262,144 colours of a round, so nothing it keeps
          // from one question may change the next answer. ASSERT ends the test at the first
          // difference instead of printing thousands.
          ASSERT_EQ(match.Nearest(r, g, b), PlainSixBitNearest(terms.data(), allowed, r, g, b))
              << round << ": " << r << ", " << g << ", " << b;
        }
      }
    }
  }
}

TEST(PaletteDat, ShadesOnAGreyRamp) {
  struct Case {
    const char* what;
    int count, shade, entry, fade, expected;  // fade: an 8-bit grey
  };
  // An expected value is entry + floor((fade - entry) x shade / count + 0.5), in 6-bit terms. For
  // the last shade of 63 toward black: -63 x 31 / 32 = -61.03, plus 0.5 is -60.53, whose floor is
  // -61, giving 2; cutting toward zero would give 3.
  const Case cases[] = {
      {"full brightness", 32, 0, 37, 0, 37},
      {"the last shade", 32, 31, 63, 0, 2},
      {"halfway", 32, 16, 63, 0, 32},
      {"a count that does not divide", 3, 1, 63, 0, 42},
      {"one shade", 1, 0, 20, 0, 20},
      {"the last shade toward white, rounded down", 32, 31, 0, 255, 61},
      {"full brightness toward white", 32, 0, 0, 255, 0},
  };
  const Terms terms = GreyRamp();
  for (const Case& c : cases) {
    SixBitMatch match(terms.data(), All(), false);
    std::vector<uint8_t> rows(c.count * 256);
    // The fade is given in 8 bits and the terms have 6, so 255 becomes 63. All three channels get
    // the same value, which keeps the result a grey that the ramp holds.
    const int f = c.fade >> 2;
    BuildShadeRows(terms.data(), c.count, {f, f, f}, &match, rows.data());
    EXPECT_EQ(rows[c.shade * 256 + c.entry], c.expected) << c.what;
  }
}

TEST(PaletteDat, TranslucencyRoundsTowardMinusInfinity) {
  struct Case {
    int ratio, row, col, expected;
  };
  // The ratio is the column's share in 256ths: row + floor((col - row) x ratio / 256 + 0.5). Ratio
  // 0 therefore gives the row's colour and 256 the column's.
  const Case cases[] = {
      {170, 10, 0, 3},   // 10 - 6.14: 3, not 4
      {170, 0, 10, 7},   // 6.64 + 0.5
      {170, 63, 0, 21},  // 63 - 41.33
      {128, 1, 0, 1},    // 1 - 0.5 + 0.5
      {0, 20, 40, 20},  {256, 20, 40, 40},
  };
  const Terms terms = GreyRamp();
  for (const Case& c : cases) {
    SixBitMatch match(terms.data(), All(), false);
    std::vector<uint8_t> table(kTranslucencyBytes);
    BuildTranslucencyTable(terms.data(), c.ratio, &match, table.data());
    EXPECT_EQ(table[c.row << 8 | c.col], c.expected) << c.ratio << ": " << c.row << ", " << c.col;
  }
  // The whole table against the plain rule, on a palette of every term.
  std::mt19937 random(7);
  Terms mixed;
  for (uint8_t& t : mixed) t = static_cast<uint8_t>(random() % 64);
  std::array<bool, 256> allowed = All();
  // The two entries may not be chosen, but they still have their rows and columns in the table. At
  // ratio 0 row 0 asks for entry 0's own colour, and another entry has to be named.
  allowed[0] = allowed[255] = false;
  for (int ratio : {0, 85, 170, 255, 256}) {
    SixBitMatch match(mixed.data(), allowed, false);
    std::vector<uint8_t> fast(kTranslucencyBytes), plain(kTranslucencyBytes);
    BuildTranslucencyTable(mixed.data(), ratio, &match, fast.data());
    PlainTranslucencyTable(mixed.data(), allowed, ratio, plain.data());
    // Comparing inside EXPECT_TRUE keeps a failure to the ratio; EXPECT_EQ would print the
    // vectors' contents.
    EXPECT_TRUE(fast == plain) << ratio;
  }
}

TEST(PaletteDat, TheLayoutAndTheExtensionReadBack) {
  const Terms terms = GreyRamp();
  const Palette palette = PaletteOfSixBitTerms(terms);
  struct Case {
    int shades;
    std::vector<ExtraTable> extras;
    int alphaLogarithm;
    size_t length;
  };
  // The lengths add up the parts: 768 palette bytes, 2 for the count, 256 a shade, 65536 for the
  // table. An extension adds 13 (its 12-letter name and a count byte), 65537 for each table with
  // its index byte, and one last byte when alphaLogarithm is not 0. 256 shades is a count that one
  // byte could not hold.
  const Case cases[] = {
      {32, {}, 0, 74498},
      {256, {}, 0, 768 + 2 + 65536 + 65536},
      {1, {{5, ExtraRule::kRatio, 85}}, 0, 768 + 2 + 256 + 65536 + 13 + 65537},
      {2,
       {{9, ExtraRule::kAdditive, 50}, {2, ExtraRule::kSubtractive, 30}, {0, ExtraRule::kRatio, 0}},
       3,
       768 + 2 + 512 + 65536 + 13 + 3 * 65537 + 1},
  };
  for (const Case& c : cases) {
    PackelSettings settings;
    settings.shades = c.shades;
    settings.extras = c.extras;
    settings.alphaLogarithm = c.alphaLogarithm;
    const std::vector<uint8_t> file = PaletteDatBytes(settings, terms.data(), All());
    ASSERT_EQ(file.size(), c.length) << c.shades;
    const std::optional<PaletteDatLayout> layout = ReadPaletteDatLayout(file);
    // This has to be an ASSERT, since the lines below dereference layout.
    ASSERT_TRUE(layout) << c.shades;
    EXPECT_EQ(layout->shadeCount, c.shades);
    EXPECT_FALSE(layout->old);
    EXPECT_EQ(layout->tableAt, 770 + size_t(c.shades) * 256);
    EXPECT_EQ(layout->extensionTables, static_cast<int>(c.extras.size()));
    EXPECT_EQ(layout->alphaLogarithm, c.alphaLogarithm);
    EXPECT_TRUE(PaletteOfSixBitTerms({file.data(), kPaletteBytes}).colors == palette.colors);
    // Steps over the name and the count byte to the first table's index byte. The tables are
    // expected in the order of extras, such as 9, 2, 0, not sorted by index.
    size_t at = layout->extensionAt + kMoreBlendTabName + 1;
    for (const ExtraTable& extra : c.extras) {
      EXPECT_EQ(file[at], extra.index);
      std::vector<uint8_t> expected(kTranslucencyBytes);
      // Ratio tables are held against the plain rule on the 6-bit terms. The other two rules are
      // compared with BuildBlendTable on the 8-bit palette, so for them the test shows that the
      // mode, amount and place are right.
      if (extra.rule == ExtraRule::kRatio) {
        PlainTranslucencyTable(terms.data(), All(), extra.amount, expected.data());
      } else {
        const BlendMode mode =
            extra.rule == ExtraRule::kAdditive ? BlendMode::kAdditive : BlendMode::kSubtractive;
        BuildBlendTable({palette, All(), mode, false}, extra.amount, expected.data());
      }
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + at + 1))
          << extra.index;
      at += 1 + kTranslucencyBytes;
    }
  }
}

TEST(Colormap, TheFullbrightBlockAndTheCountByte) {
  const Palette palette =
      ReadPictureOrPalette(SAMPLE_DIR "/sample.pal", EmptyInput::kNamed).palette;
  for (int fullbrights : {0, 32, 255}) {
    // The highest entry a shaded colour may become: 254 for no fullbrights, 223 for 32, 0 for 255.
    // Entry 255 is left out even when there are no fullbrights.
    const int high = std::min(254, 255 - fullbrights);
    std::array<bool, 256> allowed{};
    for (int e = 0; e <= high; e++) allowed[e] = true;
    const Matcher matcher(palette, allowed, {Measure::kRgb, Ties::kLowestIndex});
    const std::vector<uint8_t> file = ColormapBytes(palette, matcher, {0, 0, 0}, fullbrights);
    ASSERT_EQ(file.size(), 16385u);
    EXPECT_EQ(file.back(), fullbrights);
    for (int r = 0; r < kLightLevels; r++) {
      for (int e = 0; e < 256; e++) {
        const int chosen = file[r * 256 + e];
        // Row 0 and the fullbright block must map each entry to itself, even entries that allowed
        // leaves out, so these bytes can't come from the matcher. With 32 fullbrights the block is
        // 224 to 255.
        if (r == 0 || e >= 256 - fullbrights) {
          ASSERT_EQ(chosen, e) << fullbrights << ": row " << r;
        } else {
          ASSERT_LE(chosen, high) << fullbrights << ": row " << r << ", entry " << e;
        }
      }
    }
  }
}

TEST(Colormap, LevelsOnAGreyRamp) {
  Palette greys;
  for (int e = 0; e < 256; e++) std::fill_n(greys.colors.begin() + 3 * e, 3, uint8_t(e));
  std::array<bool, 256> allowed{};
  for (int e = 0; e <= 254; e++) allowed[e] = true;
  const Matcher matcher(greys, allowed, {Measure::kRgb, Ties::kLowestIndex});
  struct Case {
    int row, entry, fade, expected;
  };
  // A level is entry + (fade - entry) x row / 64, plus 0.5, rounded down, so even row 63 keeps a
  // 64th of the entry's own colour. Levels up to 254 have an exact grey among the allowed entries,
  // so the chosen index is the level itself.
  const Case cases[] = {
      {63, 255, 0, 4},    // 255 / 64, rounded
      {32, 200, 0, 100},  // 100.5, its half dropped
      {63, 0, 255, 251},  // 255 - 3.48, rounded down
      {1, 254, 0, 250},   // 254 * 63 / 64 = 250.03
  };
  for (const Case& c : cases) {
    // Unlike the shade rows' fade, this one is passed in 8 bits, as the palette is. With 0
    // fullbrights no entry is exempt from shading, so entry 255 can be asked for.
    const std::vector<uint8_t> file = ColormapBytes(greys, matcher, {c.fade, c.fade, c.fade}, 0);
    EXPECT_EQ(file[c.row * 256 + c.entry], c.expected) << c.row << ", " << c.entry;
  }
}

TEST(LookupDat, TheRemapsAndPalettesReadBack) {
  std::array<Palette, kLookupPalettes> palettes;
  for (int i = 0; i < kLookupPalettes; i++) {
    for (int k = 0; k < kPaletteBytes; k++) {
      // The remainder is taken before the shift, so the values are multiples of 4 up to 252 and
      // keep their whole value in the upper six bits. The i * 40 starts the five palettes at
      // different values, so one read from another's place shows.
      palettes[i].colors[k] = static_cast<uint8_t>((k * 7 + i * 40) % 64 << 2);
    }
  }
  std::vector<uint8_t> remaps(512);
  for (size_t k = 0; k < remaps.size(); k++) remaps[k] = static_cast<uint8_t>(k * 3);
  const std::vector<uint8_t> file = LookupDatBytes({9, 1}, remaps, palettes);
  // One count byte, then for each remap its index byte and 256 bytes, then the five palettes. The
  // second remap's index thus lies at 1 + 257 = 258.
  ASSERT_EQ(file.size(), 1 + 2 * 257 + 5 * 768u);
  ASSERT_TRUE(IsLookupDat(file));
  EXPECT_EQ(file[0], 2);
  EXPECT_EQ(file[1], 9);
  EXPECT_TRUE(std::equal(remaps.begin(), remaps.begin() + 256, file.begin() + 2));
  EXPECT_EQ(file[258], 1);
  EXPECT_TRUE(std::equal(remaps.begin() + 256, remaps.end(), file.begin() + 259));
  for (int i = 0; i < kLookupPalettes; i++) {
    EXPECT_TRUE(LookupPalette(file, i).colors == palettes[i].colors) << kLookupPaletteNames[i];
  }
  // With no remaps the palettes follow the count byte directly, and the file must still be
  // recognised.
  const std::vector<uint8_t> none = LookupDatBytes({}, {}, palettes);
  EXPECT_EQ(none.size(), 1 + 5 * 768u);
  EXPECT_TRUE(IsLookupDat(none));
}

}  // namespace
}  // namespace packel
