// PNG pictures, read through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the file image starts with the 8-byte PNG signature.
bool IsPng(const uint8_t* image, size_t length);

// A decoded PNG. An indexed picture (colour type 3) has its indices, one
// byte a pixel, and its PLTE padded with zeros to 768 bytes; any other has
// its colours as red, green, blue bytes, three a pixel (alpha dropped,
// 16-bit samples cut to 8, grey spread to three), and no palette.
struct PngPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
  int colorCount = 0;  // the entries of the PLTE
};

// Decodes a PNG file image. A damaged file, or one over 16384 x 16384
// pixels, ends the program through FatalError with one line naming the file
// and the reason.
PngPicture DecodePng(const char* fileName, const uint8_t* image, size_t length);
