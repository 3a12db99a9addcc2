// The VGA's colour registers and its two video modes.
#pragma once

#include <cstdint>

// 256 entries of red, green, blue, 8 bits each.
constexpr int kPaletteBytes = 768;

void WriteVgaPalette(const uint8_t* palette);
void ReadVgaPalette(uint8_t* palette);
void EnterGraphicsMode();
void EnterTextMode();
