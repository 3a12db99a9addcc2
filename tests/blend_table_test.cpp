// Blend tables: the rule on a small palette worked by hand, and the fast
// search against the plain rule on random palettes full of repeated colours.
#include "match/blend_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/plain_blend.h"

namespace {

// Entries 0 to 11 worked by hand; every later one is a third grey, which
// wins the ties whenever it may be chosen.
std::vector<uint8_t> WorkedPalette() {
  std::vector<uint8_t> palette;
  const uint8_t colors[12][3] = {
      {0, 0, 0},        // 0 black
      {255, 255, 255},  // 1 white
      {128, 128, 128},  // 2 grey
      {128, 128, 128},  // 3 the same grey
      {255, 120, 0},    // 4
      {200, 60, 0},     // 5
      {100, 0, 0},      // 6
      {0, 120, 0},      // 7
      {55, 60, 0},      // 8
      {16, 16, 16},     // 9
      {24, 24, 24},     // 10
      {8, 8, 8},        // 11
  };
  for (const auto& color : colors) palette.insert(palette.end(), color, color + 3);
  while (palette.size() < 768) palette.insert(palette.end(), {128, 128, 128});
  return palette;
}

std::array<bool, 256> Range(int low, int high) {
  std::array<bool, 256> allowed{};
  for (int c = low; c <= high; c++) allowed[c] = true;
  return allowed;
}

TEST(BlendTable, WorkedValues) {
  struct Case {
    const char* what;
    BlendMode mode;
    bool perceived;
    int opacity, low, high, excluded, background, foreground, expected;
  };
  const Case cases[] = {
      // White over black at 50 % is 127.5 a component: the two greys tie.
      {"a blend, ties to the highest", BlendMode::kBlend, false, 50, 0, 8, -1, 0, 1, 3},
      {"the same by perceived colour", BlendMode::kBlend, true, 50, 0, 8, -1, 0, 1, 3},
      {"an excluded entry", BlendMode::kBlend, false, 50, 0, 8, 3, 0, 1, 2},
      {"the whole palette allowed", BlendMode::kBlend, false, 50, 0, 255, -1, 0, 1, 255},
      // 9 (excluded) drawn whole lies as far from 10 as from 11.
      {"a tie with none between", BlendMode::kBlend, false, 100, 10, 11, -1, 0, 9, 11},
      {"no opacity, the background", BlendMode::kBlend, false, 0, 0, 8, -1, 0, 1, 0},
      // From entry 3 on, the nearest to black is 8 (55, 60, 0).
      {"a low bound", BlendMode::kBlend, false, 0, 3, 8, -1, 0, 1, 8},
      {"full opacity, the foreground", BlendMode::kBlend, false, 100, 0, 8, -1, 0, 6, 6},
      // 5 plus 6 is (300, 60, 0), clipped to (255, 60, 0): 5 at 55^2, not 4
      // at 60^2 (unclipped, 4 would be nearer).
      {"additive clips at 255", BlendMode::kAdditive, false, 100, 0, 8, -1, 5, 6, 5},
      // 8 less 6 is (-45, 60, 0), clipped to (0, 60, 0): 8 at 55^2, not 7
      // at 60^2 (unclipped, 7 would be nearer).
      {"subtractive clips at 0", BlendMode::kSubtractive, false, 100, 0, 8, -1, 8, 6, 8},
  };
  const std::vector<uint8_t> palette = WorkedPalette();
  for (const Case& c : cases) {
    BlendSettings settings{PaletteOf(palette.data()), Range(c.low, c.high), c.mode, c.perceived};
    if (c.excluded >= 0) settings.allowed[c.excluded] = false;
    std::vector<uint8_t> fast(kBlendTableBytes), plain(kBlendTableBytes);
    BuildBlendTable(settings, c.opacity, fast.data());
    PlainBlendTable(settings, c.opacity, plain.data());
    EXPECT_EQ(int{fast[c.background * 256 + c.foreground]}, c.expected) << c.what;
    EXPECT_EQ(int{plain[c.background * 256 + c.foreground]}, c.expected) << c.what << " (plain)";
  }
}

// A palette drawn from a few colours, their components often at the ends,
// so that equal colours, equal distances and clipping are common.
std::vector<uint8_t> RepeatedPalette(std::mt19937& random) {
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  std::vector<uint8_t> pool(3 * (1 + below(24)));
  for (uint8_t& v : pool) v = static_cast<uint8_t>(below(3) == 0 ? 255 * below(2) : below(256));
  std::vector<uint8_t> palette(768);
  for (int c = 0; c < 256; c++)
    std::copy_n(pool.begin() + 3 * below(int(pool.size() / 3)), 3, &palette[3 * c]);
  return palette;
}

TEST(BlendTable, FastSearchAgreesWithThePlainRule) {
  std::mt19937 random(2323);
  auto below = [&](int n) { return static_cast<int>(random() % n); };
  const std::vector<int> opacities = {0, 1, 50, 66, 99, 100};
  const BlendMode modes[] = {BlendMode::kBlend, BlendMode::kAdditive, BlendMode::kSubtractive};
  for (int round = 0; round < 36; round++) {
    const std::vector<uint8_t> palette = RepeatedPalette(random);
    BlendSettings settings{PaletteOf(palette.data()), {}, modes[round % 3], round % 6 >= 3};
    // Every entry, one entry, a range, or a random few; by perceived colour
    // a few, for the plain rule's sake.
    const int kind = round / 6 % 4;
    const int share = settings.perceived ? 16 : kind == 3 ? 2 : 1;
    const int low = below(256), high = low + below(256 - low);
    for (int c = 0; c < 256; c++) {
      settings.allowed[c] = kind == 0   ? below(share) == 0
                            : kind == 1 ? c == low
                            : kind == 2 ? c >= low && c <= high && below(share) == 0
                                        : below(share) == 0;
    }
    settings.allowed[low] = true;
    std::vector<uint8_t> fast(opacities.size() * kBlendTableBytes), plain(kBlendTableBytes);
    BuildBlendTables(settings, opacities, fast.data());
    // Two of the tables against the plain rule, each opacity in turn with
    // each mode.
    for (size_t k = (round + round / 6) % 3; k < opacities.size(); k += 3) {
      PlainBlendTable(settings, opacities[k], plain.data());
      ASSERT_TRUE(std::equal(plain.begin(), plain.end(), fast.begin() + k * kBlendTableBytes))
          << "round " << round << ", opacity " << opacities[k];
    }
    std::vector<uint8_t> one(kBlendTableBytes);
    BuildBlendTable(settings, opacities[round % 6], one.data());
    ASSERT_TRUE(std::equal(one.begin(), one.end(), fast.begin() + round % 6 * kBlendTableBytes))
        << "round " << round;
  }
}

}  // namespace
