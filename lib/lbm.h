// LBM pictures: IFF "FORM" files of type "PBM " (one byte a pixel) or
// "ILBM" (bit planes), read into one byte a pixel, and written as "PBM ".
#pragma once

#include <cstddef>
#include <cstdint>

// The data of a "BMHD" chunk, 20 bytes in the file.
struct BitMapHeader {
  uint16_t w;
  uint16_t h;
  int16_t x;
  int16_t y;
  uint8_t nPlanes;
  uint8_t masking;
  uint8_t compression;
  uint8_t pad1;
  uint16_t transparentColor;
  uint8_t xAspect;
  uint8_t yAspect;
  int16_t pageWidth;
  int16_t pageHeight;
};

// Reads a picture: a pixel buffer of width x height bytes, rows from the
// top, and a 768-byte palette, both from AllocOrDie and the caller's to free.
void ReadLbm(const char* fileName, uint8_t** pixels, uint8_t** palette, int* width, int* height);

// The same on a file image in memory; the name is only used in messages.
void DecodeLbm(const char* fileName, const uint8_t* image, size_t length, uint8_t** pixels,
               uint8_t** palette, int* width, int* height);

constexpr uint64_t AlignEven(uint64_t n) { return n + (n & 1); }

// Where the reader is in the loaded file. Every byte it takes is checked
// against the end, so nothing beyond the file is read.
struct LbmSource {
  const uint8_t* image;
  size_t length;
  size_t position;
  const char* fileName;
};

// Bytes left to take; a row's pad byte may have moved the position one past
// the end of a file that lacks its last pad.
inline size_t Available(const LbmSource& source) {
  return source.position < source.length ? source.length - source.position : 0;
}

// Decodes one ByteRun1 row of width bytes, moving the source past it.
void UnpackByteRun1(LbmSource& source, uint8_t* destination, int width);

// Ends the program: the file holds less than its lengths promise.
[[noreturn]] void LbmTruncated(const LbmSource& source);

// Writes width x height pixels and a 768-byte palette as a "PBM " file with
// rows stored plain.
void WriteLbm(const char* fileName, const uint8_t* pixels, int width, int height,
              const uint8_t* palette);
