// Blend tables by the rule itself, three nested loops: every cell's colour
// in 12-bit fixed point, never rounded, matched against every allowed entry.
// The reference the fast search is checked and measured against.
#pragma once

#include <cstdint>

#include "match/blend_table.h"

// 768 bytes of red, green, blue as a palette of 256 colours.
Palette PaletteOf(const uint8_t* colors);

void PlainBlendTable(const BlendSettings& settings, int opacity, uint8_t* table);
