// Turns the frame and the DAC into the colours a monitor shows: a 6-bit
// component v is shown as the 8-bit value (v << 2) | (v >> 4).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// One 8-bit RGB triple per DAC entry, from 768 6-bit components.
void ExpandDac(const uint8_t* dac, uint8_t* rgb);

// The current DAC, 768 components of 6 bits.
void CopyDac(uint8_t* dac);

// A frame of palette indexes in 0x00RRGGBB pixels, 320 a row, in the
// colours of the DAC given.
void ConvertFrame(const uint8_t* indexes, const uint8_t* dac, uint32_t* pixels);
