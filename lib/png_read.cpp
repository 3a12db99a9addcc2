/*
 * Recognises no image as PNG; decoding ends the program through FatalError.
 */
#include "lib/png_read.h"

#include "lib/fatal_error.h"

bool IsPng(const uint8_t*, size_t) { return false; }

PngPicture DecodePng(const char* fileName, const uint8_t*, size_t) {
  FatalError("%s: PNG reading is not built yet", fileName);
}
