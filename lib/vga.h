// The VGA's colour registers and its two video modes.
#pragma once

#include <cstdint>

#include "base/palette.h"

void WriteVgaPalette(const uint8_t* palette);
void ReadVgaPalette(uint8_t* palette);
void EnterGraphicsMode();
void EnterTextMode();
