// Blend tables: for every background colour and every foreground colour of
// a palette, the palette entry that shows the foreground drawn over the
// background at an opacity, blended, added or taken away.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/palette.h"

constexpr int kBlendTableBytes = 65536;

enum class BlendMode { kBlend, kAdditive, kSubtractive };

// What a table is made of: the palette, the entries that may be chosen,
// and how they are measured.
struct BlendSettings {
  Palette palette;
  std::array<bool, 256> allowed;  // at least one
  BlendMode mode = BlendMode::kBlend;
  bool perceived = false;  // OKLab, lightness counting half
};

// The table at opacity percent (0 to 100): entry background * 256 +
// foreground is the allowed entry nearest the blended colour, ties to the
// highest index.
void BuildBlendTable(const BlendSettings& settings, int opacity, uint8_t* table);

// One table per opacity, in their order, table k at tables + 65536 k.
void BuildBlendTables(const BlendSettings& settings, const std::vector<int>& opacities,
                      uint8_t* tables);

