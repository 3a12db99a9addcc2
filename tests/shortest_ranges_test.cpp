// The fewest index ranges of a table: the text printed and read again gives
// the same bytes, on random tables, ramps with entries edited, the
// identity and a remap; the overlaps that shorten
// a list (the sample's colormap goes through the built tool: see
// rampel_e2e_test.cpp); and every table of a small window that up to three ranges make,
// held against an exhaustive search of every such list.
#include "rampel/shortest_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formats/picture_read.h"
#include "rampel/index_ramp.h"
#include "rampel/rampel.h"
#include "tests/harness.h"

namespace rampel {
namespace {

using Table = std::array<uint8_t, 256>;

// The table the text makes, as the tool reads translations.
Table Applied(const std::string& text) {
  static const Palette palette;
  static const Matcher matcher(palette, std::array<bool, 256>{true}, {});
  if (text.empty()) {
    Table identity;
    for (int i = 0; i < 256; i++) identity[i] = static_cast<uint8_t>(i);
    return identity;
  }
  return MakeTable(ParseTranslation(text.c_str()), palette, matcher);
}

TEST(ShortestRanges, ThePrintedTextGivesTheTableBack) {
  std::mt19937 random(32);
  std::vector<Table> tables;
  for (int n = 0; n < 4; n++) {
    Table table;
    for (uint8_t& entry : table) entry = static_cast<uint8_t>(random());
    tables.push_back(table);
  }
  for (int n = 0; n < 6; n++) {  // ramps with a few entries edited
    std::uniform_int_distribution<int> entry(0, 255);
    Table table = Applied("0:255=" + std::to_string(entry(random)) + ":" +
                         std::to_string(entry(random)));
    for (int edits = n % 5; edits > 0; edits--) table[entry(random)] = static_cast<uint8_t>(random());
    tables.push_back(table);
  }
  tables.push_back(Applied(""));
  tables.push_back(Applied("112:127=96:111,128:143=[0,0,0]:[0,0,0]"));
  const Palette sample = ReadPictureOrPalette(SAMPLE_DIR "/sample.pal", EmptyInput::kNamed).palette;
  Palette shifted = sample;
  std::rotate(shifted.colors.begin(), shifted.colors.begin() + 30, shifted.colors.end());
  std::array<bool, 256> all;
  all.fill(true);
  tables.push_back(RemapTable(sample, Matcher(shifted, all, {})));
  for (const Table& table : tables) {
    const std::string text = IndexRangesText(ShortestIndexRanges(table.data(), 256));
    EXPECT_TRUE(Applied(text) == table) << text;
  }
}

TEST(ShortestRanges, OverlapsShortenTheList) {
  struct Case {
    std::string made;     // the table, as a translation
    std::string printed;  // its fewest ranges
  };
  const Case cases[] = {
      {"", ""},
      {"5:5=9:9", "5:5=9:9"},
      {"0:15=0:7", "1:15=0:7"},  // entry 0 is itself already
      {"112:127=96:111", "112:127=96:111"},
      {"112:127=96:111,120:120=5:5", "112:127=96:111,120:120=5:5"},
      {"10:40=200:20,20:21=0:1,30:30=7:7", "10:40=200:20,20:21=0:1,30:30=7:7"},
      {"1:2=9:9,10:11=3:3", "1:2=9:9,10:11=3:3"},
      // The ramp's start under the range laid over it: 2 0 1 0 0 0 is no
      // ramp from 2 nor from 0 on its own.
      {"0:5=1:0,0:1=2:0", "0:5=1:0,0:1=2:0"},
      // A range's end under the next block: 6 4 3 steps by -5/3, no ramp
      // that ends at 3 or 4 gives it.
      {"0:3=6:1,3:5=0:0", "0:3=6:1,3:5=0:0"},
      {"0:3=2:9,3:5=0:0", "0:3=2:9,3:5=0:0"},  // the hidden end above any shown
      // A range's start under the block before it.
      {"2:5=0:2,0:2=3:1", "2:5=0:2,0:2=3:1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexRangesText(ShortestIndexRanges(Applied(c.made).data(), 256)), c.printed);
  }
}

// Entries 0 to 5, four bits an entry: the values 0 to 7 of the tables
// checked, and 8 for any value above 7, which a later range must overwrite
// (what it was then does not matter).
constexpr int kWindow = 6;
using Packed = uint32_t;

Packed Pack(const uint8_t* values) {
  Packed packed = 0;
  for (int i = 0; i < kWindow; i++) packed |= Packed{std::min<uint8_t>(values[i], 8)} << (4 * i);
  return packed;
}

// Every list of up to three ranges within the window, ends 0 to 255,
// breadth first: the fewest ranges that make each table, or -1 for a
// table none make.
std::vector<int> FewestByExhaustiveSearch() {
  std::vector<std::pair<Packed, Packed>> effects;  // mask, bits
  for (int a = 0; a < kWindow; a++) {
    for (int b = a; b < kWindow; b++) {
      for (int c = 0; c < 256; c++) {
        for (int d = 0; d < 256; d++) {
          if (a == b && d != c) continue;
          uint8_t values[kWindow] = {};
          values[a] = static_cast<uint8_t>(c);
          if (a < b) {
            IndexRamp ramp(a, b, c, d);
            for (int i = a; i <= b; i++) values[i] = static_cast<uint8_t>(ramp.Next());
          }
          const Packed mask = (Packed{1} << (4 * (b + 1))) - (Packed{1} << (4 * a));
          effects.push_back({mask, Pack(values) & mask});
        }
      }
    }
  }
  std::sort(effects.begin(), effects.end());
  effects.erase(std::unique(effects.begin(), effects.end()), effects.end());
  std::vector<int> fewest(1 << (4 * kWindow), -1);
  const uint8_t identity[kWindow] = {0, 1, 2, 3, 4, 5};
  std::vector<Packed> reached = {Pack(identity)};
  fewest[reached[0]] = 0;
  constexpr Packed kAbove7 = 0x888888;  // the entries holding 8
  for (int count = 1; count <= 3; count++) {
    std::vector<Packed> next;
    for (Packed table : reached) {
      for (const auto& [mask, bits] : effects) {
        // The last range leaves no value above 7 and overwrites every one.
        if (count == 3 && ((bits & kAbove7) || (table & kAbove7 & ~mask))) continue;
        const Packed made = (table & ~mask) | bits;
        if (fewest[made] < 0) fewest[made] = count, next.push_back(made);
      }
    }
    reached = std::move(next);
  }
  return fewest;
}

// Every table gives its bytes back, and no list the exhaustive search
// finds is shorter than the printed one.
TEST(ShortestRanges, NoListOfUpToThreeRangesInASmallWindowIsShorter) {
  const std::vector<int> fewest = FewestByExhaustiveSearch();
  int made = 0;
  for (Packed packed = 0; packed < fewest.size(); packed++) {
    uint8_t table[kWindow];
    for (int i = 0; i < kWindow; i++) table[i] = static_cast<uint8_t>((packed >> (4 * i)) & 15);
    if (fewest[packed] < 0 || *std::max_element(table, table + kWindow) > 7) continue;
    made++;
    const std::vector<IndexRange> ranges = ShortestIndexRanges(table, kWindow);
    ASSERT_EQ(static_cast<int>(ranges.size()), fewest[packed]) << IndexRangesText(ranges);
    Table whole = Applied(IndexRangesText(ranges));
    ASSERT_TRUE(std::equal(table, table + kWindow, whole.begin())) << IndexRangesText(ranges);
  }
  EXPECT_EQ(made, 1 + 794 + 70049 + 191300);
}

}  // namespace
}  // namespace rampel
