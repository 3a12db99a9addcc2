// LBM pictures: IFF "FORM" files of type "PBM " (one byte a pixel) or
// "ILBM" (bit planes), read into one byte a pixel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"

// The data of a "BMHD" chunk, 20 bytes in the file.
struct BitMapHeader {
  uint16_t w;
  uint16_t h;
  int16_t x;
  int16_t y;
  uint8_t nPlanes;
  uint8_t masking;  // 0 none, 1 a mask plane, 2 a transparent colour, 3 a lasso
  uint8_t compression;
  uint8_t pad1;
  uint16_t transparentColor;
  uint8_t xAspect;
  uint8_t yAspect;
  int16_t pageWidth;
  int16_t pageHeight;
};

// A picture as read: width x height bytes, rows from the top, and the
// palette of its CMAP, with the number of colours the CMAP gives (a part
// of one counting); its kind and its BMHD as the file has them.
struct LbmPicture {
  std::vector<uint8_t> pixels;
  Palette palette;
  int width = 0;
  int height = 0;
  bool planar = false;  // an "ILBM" of bit planes, not a "PBM "
  BitMapHeader header{};
};

// Whether the file image starts as an LBM does, with "FORM".
bool IsLbm(std::span<const uint8_t> image);

// Reads a picture from the file.
LbmPicture ReadLbm(const char* fileName);

// The same on a file image in memory; the name is only used in messages.
LbmPicture DecodeLbm(const char* fileName, std::span<const uint8_t> image);
