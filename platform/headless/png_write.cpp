// Writes a frame as an indexed PNG through libpng: the screen's indices,
// with the DAC's colours as the monitor shows them for its palette.
#include "platform/headless/png_write.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/png_write.h"

bool WriteFramePng(const char* path, const ShownFrame& frame) {
  uint8_t rgb[kDacBytes];
  ExpandDac(frame.dac, rgb);
  std::vector<uint8_t> png;
  std::string reason;
  if (!EncodeIndexedPng(frame.pixels, kScreenWidth, kScreenHeight, rgb, &png, &reason)) {
    errno = ENOMEM;  // a whole frame is refused only when libpng runs out of memory
    return false;
  }

  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  int writeError = errno;
  bool closed = std::fclose(file) == 0;  // the last bytes may fail only here
  if (!written) errno = writeError;
  return written && closed;
}
