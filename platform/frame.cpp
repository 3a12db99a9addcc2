// The frame as a monitor shows it: taken from screen memory and the DAC,
// and turned into colours.
#include "platform/frame.h"

#include "platform/backend.h"

void CaptureFrame(ShownFrame* frame) {
  for (int i = 0; i < kScreenBytes; i++) frame->pixels[i] = GetScreenByte(i);
  CopyDac(frame->dac);
}

void ExpandDac(const uint8_t* dac, uint8_t* rgb) {
  for (int i = 0; i < kDacBytes; i++) {
    uint8_t v = dac[i] & 0x3F;
    rgb[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
  }
}

void ConvertFrame(const uint8_t* indexes, const uint8_t* dac, uint32_t* pixels) {
  uint8_t rgb[kDacBytes];
  ExpandDac(dac, rgb);
  uint32_t colors[256];
  for (int i = 0; i < 256; i++) {
    colors[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  for (int i = 0; i < kScreenBytes; i++) pixels[i] = colors[indexes[i]];
}
