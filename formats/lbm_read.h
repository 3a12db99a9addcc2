// LBM pictures: IFF "FORM" files of type "PBM " (one byte a pixel) or
// "ILBM" (bit planes), read into one byte a pixel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"

// A picture as read: width x height bytes, rows from the top, and the
// palette of its CMAP, with the number of colours the CMAP gives (a part
// of one counting).
struct LbmPicture {
  std::vector<uint8_t> pixels;
  Palette palette;
  int width = 0;
  int height = 0;
};

// Reads a picture from the file.
LbmPicture ReadLbm(const char* fileName);

// The same on a file image in memory; the name is only used in messages.
LbmPicture DecodeLbm(const char* fileName, std::span<const uint8_t> image);
