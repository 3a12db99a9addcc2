// PNG pictures, read through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"

// Whether the file image starts with the 8-byte PNG signature.
bool IsPng(std::span<const uint8_t> image);

// What the IHDR chunk says of a PNG's size and colour type, read before any
// decoding; false when the file does not start with the signature and an
// IHDR of its 13 bytes (libpng then says what is wrong).
struct PngHeader {
  uint32_t width;
  uint32_t height;
  int colorType;
};
bool PeekPngHeader(std::span<const uint8_t> image, PngHeader* header);

// The types of the kit's own chunks: ancillary, private and safe to copy.
// The first holds the bytes a file of tables has after its last whole
// table (or after the rows a picture shows of an engine's file); the
// second, how an engine's file holds those rows and its bytes before them.
constexpr char kTrailingChunk[5] = "lmPt";
constexpr char kLayoutChunk[5] = "lmPl";

// A decoded PNG. An indexed picture (colour type 3) has its indices, one
// byte a pixel, and its PLTE as its palette, black past the entries the PLTE
// gives; any other has its colours as red, green, blue bytes, three a pixel
// (alpha dropped, 16-bit samples cut to 8, grey spread to three), and a
// palette of no colours. An indexed one's tRNS gives the alphas of its
// first entries, those past them opaque.
struct PngPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;
  Palette palette{{}, 0};
  std::vector<uint8_t> alphas;    // an indexed picture's tRNS, one an entry from 0
  std::vector<uint8_t> trailing;  // the data of its kTrailingChunk, if it has one
  std::vector<uint8_t> layout;    // and of its kLayoutChunk
};

// Decodes a PNG file image. A damaged file (one of the kit's chunks with a
// CRC error, or more than one of a type), or one over 16384 x 16384 pixels, ends the
// program through FatalError with one line naming the file and the reason.
PngPicture DecodePng(const char* fileName, std::span<const uint8_t> image);
