// A palette as the files hold it, and as every tool passes it on.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// 256 entries of red, green, blue, 8 bits each.
constexpr int kPaletteBytes = 768;

// A palette's 256 colours and how many of them its file gives: entries past
// count are black, and no match chooses them.
struct Palette {
  std::array<uint8_t, kPaletteBytes> colors{};
  int count = 256;

  // The red, green and blue of one entry.
  const uint8_t* Color(int entry) const { return colors.data() + 3 * entry; }
  std::span<const uint8_t, kPaletteBytes> Bytes() const { return colors; }
};
