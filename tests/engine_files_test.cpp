// Build's palette and lookup files told by their lengths and content: the
// layouts found, and the near misses that are no such file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/engine_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A palette file of the count given, its parts filled with their offsets'
// low bytes, a palette of 6-bit terms, and the extension given.
Bytes PaletteDat(int count, const Bytes& extension = {}) {
  // The length follows from the count: 32 shades give 770 + 8192 + 65536 = 74498 bytes.
  Bytes file(kShadesAt + size_t(count) * 256 + kTranslucencyBytes);
  for (size_t i = 0; i < file.size(); i++) file[i] = static_cast<uint8_t>(i);
  // Overwrites the palette part with values of 0 to 63; the offsets' low bytes run to 255, which
  // no palette file may hold as a term.
  for (int i = 0; i < kPaletteBytes; i++) file[i] = static_cast<uint8_t>(i % 64);
  // Low byte first, so 256 is stored as 0, 1.
  file[kShadeCountAt] = static_cast<uint8_t>(count);
  file[kShadeCountAt + 1] = static_cast<uint8_t>(count >> 8);
  file.insert(file.end(), extension.begin(), extension.end());
  return file;
}

// A logarithm of 0 leaves the last byte out altogether instead of writing a zero. The tables are
// zero-filled, each one byte longer than a translucency table.
Bytes Extension(int tables, int logarithm) {
  Bytes bytes(kMoreBlendTab, kMoreBlendTab + kMoreBlendTabName);
  bytes.push_back(static_cast<uint8_t>(tables));
  bytes.resize(bytes.size() + size_t(tables) * (1 + kTranslucencyBytes));
  if (logarithm > 0) bytes.push_back(static_cast<uint8_t>(logarithm));
  return bytes;
}

TEST(EngineFilesTest, PaletteFileLayouts) {
  const auto layout = ReadPaletteDatLayout(PaletteDat(32));
  ASSERT_TRUE(layout);
  EXPECT_EQ(PaletteDat(32).size(), 74498u);
  EXPECT_EQ(layout->shadeCount, 32);
  EXPECT_FALSE(layout->old);
  EXPECT_EQ(layout->tableAt, 770u + 32 * 256);
  EXPECT_EQ(layout->extensionAt, 74498u);
  EXPECT_EQ(ShadeRows(*layout).start, 770u);
  EXPECT_EQ(ShadeRows(*layout).count, 32);
  // The 65536-byte table is shown below the shades as 256 more rows of 256 bytes.
  EXPECT_EQ(ShownRows(*layout).count, 32 + 256);

  const auto extended = ReadPaletteDatLayout(PaletteDat(1, Extension(2, 3)));
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->extensionAt, 770u + 256 + kTranslucencyBytes);
  EXPECT_EQ(extended->extensionTables, 2);
  EXPECT_EQ(extended->alphaLogarithm, 3);
  // 256 is the largest count accepted, as 257 is refused below. An extension may hold no tables,
  // and without a last byte the logarithm reads as 0.
  EXPECT_EQ(ReadPaletteDatLayout(PaletteDat(256, Extension(0, 0)))->alphaLogarithm, 0);

  // Filled with 63, the highest term allowed. This layout has no count, so its shades start right
  // after the 768 palette bytes, and its half table is not among the rows shown.
  Bytes old(kOldPaletteDatBytes, 63);
  const auto older = ReadPaletteDatLayout(old);
  ASSERT_TRUE(older);
  EXPECT_TRUE(older->old);
  EXPECT_EQ(ShadeRows(*older).start, 768u);
  EXPECT_EQ(ShownRows(*older).count, 32);
  EXPECT_EQ(older->tableAt, kOldPaletteDatBytes - kHalfTableBytes);
}

Bytes Shorter(Bytes file) {
  file.pop_back();
  return file;
}

TEST(EngineFilesTest, NearMissesAreNoPaletteFile) {
  Bytes overTerm = PaletteDat(32);
  overTerm[5] = 64;
  Bytes badName = PaletteDat(32, Extension(1, 0));
  // 74498 is where the extension starts after 32 shades, so this changes the first letter of its
  // name and leaves every length right.
  badName[74498] = 'm';
  Bytes oldOverTerm(kOldPaletteDatBytes, 0);
  oldOverTerm[767] = 200;
  // The counts of 0 and 257 come with lengths that agree with them, so only the range check can
  // refuse those files.
  const std::pair<const char*, Bytes> cases[] = {
      {"a term over 63", overTerm},
      {"a count of 0", PaletteDat(0)},
      {"a count of 257", PaletteDat(257)},
      {"a byte short", Shorter(PaletteDat(32))},
      {"a byte over", PaletteDat(32, {0})},
      {"an extension cut short", Shorter(PaletteDat(1, Extension(1, 0)))},
      {"an extension's last byte of 8", PaletteDat(1, Extension(1, 8))},
      {"an extension's name misspelt", badName},
      {"the old length with a term over 63", oldOverTerm},
      {"the palette alone", Bytes(770, 0)},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_FALSE(ReadPaletteDatLayout(file)) << name;
  }
}

TEST(EngineFilesTest, LookupFiles) {
  Bytes lookup = {2};
  // One count byte, two remaps of 257 bytes and five palettes of 768: 4355 bytes in all.
  lookup.resize(1 + 2 * 257 + 5 * 768, 0);
  // Only the palette numbered 3 is filled, from offset 1 + 514 + 2304 = 2819; a wrong offset would
  // read zeroes or shifted terms.
  for (int i = 0; i < 768; i++) lookup[1 + 2 * 257 + 3 * 768 + i] = static_cast<uint8_t>(i % 64);
  ASSERT_TRUE(IsLookupDat(lookup));
  const Palette logo = LookupPalette(lookup, 3);
  for (int i = 0; i < 768; i++) ASSERT_EQ(logo.colors[i], (i % 64) << 2);
  EXPECT_EQ(LookupPalette(lookup, 4).colors[5], 0);

  Bytes longer = lookup;
  longer.push_back(0);
  Bytes overTerm = lookup;
  // The last byte is the last term of the fifth palette, so the check has to reach the very end.
  overTerm.back() = 64;
  EXPECT_FALSE(IsLookupDat(longer));
  EXPECT_FALSE(IsLookupDat(overTerm));
  EXPECT_FALSE(IsLookupDat(Bytes{}));

  // Names match whole and in either case, giving 0 to 4; digits count from 1, so "5" gives 4. All
  // else gives -1, prefixes and longer words included.
  const std::pair<const char*, int> words[] = {
      {"water", 0}, {"SLIME", 1}, {"Title", 2}, {"logo", 3}, {"ending", 4}, {"1", 0},
      {"5", 4},     {"6", -1},    {"0", -1},    {"end", -1}, {"endings", -1}, {"", -1}};
  for (const auto& [word, number] : words) EXPECT_EQ(LookupPaletteNumber(word), number) << word;
}

TEST(EngineFilesTest, SixBitTermsComeBackExactly) {
  Bytes terms(768);
  // 5 shares no factor with 64, so all 64 values occur and neighbours differ.
  for (int i = 0; i < 768; i++) terms[i] = static_cast<uint8_t>((i * 5) % 64);
  Bytes back(768);
  SixBitTermsOf(PaletteOfSixBitTerms(terms), back.data());
  EXPECT_EQ(back, terms);
}

}  // namespace
