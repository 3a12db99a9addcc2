// The frame as a monitor shows it: the 64000 bytes of screen memory with
// the DAC they are seen through, taken together, and turned into colours
// (a 6-bit component v is shown as the 8-bit value (v << 2) | (v >> 4)).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// A frame with the DAC it was shown in.
struct ShownFrame {
  uint8_t pixels[kScreenBytes];
  uint8_t dac[kDacBytes];
};

// The frame and DAC as they are now.
void CaptureFrame(ShownFrame* frame);

// One 8-bit RGB triple per DAC entry, from 768 6-bit components.
void ExpandDac(const uint8_t* dac, uint8_t* rgb);

// A frame of palette indexes in 0x00RRGGBB pixels, 320 a row, in the
// colours of the DAC given.
void ConvertFrame(const uint8_t* indexes, const uint8_t* dac, uint32_t* pixels);
