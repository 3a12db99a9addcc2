// PNG pictures, read through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the file image starts with the 8-byte PNG signature.
bool IsPng(const uint8_t* image, size_t length);

// What the IHDR chunk says of a PNG's size and colour type, read before any
// decoding; false when the file does not start with the signature and an
// IHDR of its 13 bytes (libpng then says what is wrong).
struct PngHeader {
  uint32_t width;
  uint32_t height;
  int colorType;
};
bool PeekPngHeader(const uint8_t* image, size_t length, PngHeader* header);

// The type of the kit's own chunk: ancillary, private and safe to copy. It
// holds the bytes a file of tables has after its last whole table.
constexpr char kTrailingChunk[5] = "lmPt";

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
  int colorCount = 0;             // the entries of the PLTE
  std::vector<uint8_t> trailing;  // the data of its kTrailingChunk, if it has one
};

// Decodes a PNG file image. A damaged file (a kTrailingChunk with a CRC
// error, or more than one), or one over 16384 x 16384 pixels, ends the
// program through FatalError with one line naming the file and the reason.
PngPicture DecodePng(const char* fileName, const uint8_t* image, size_t length);
