// LBM pictures written as IFF "FORM" files of type "PBM ", or "ILBM".
#pragma once

#include <cstdint>
#include <vector>

#include "formats/lbm_read.h"

// Writes width x height pixels and a 768-byte palette as a "PBM " file with
// rows stored plain.
void WriteLbm(const char* fileName, const uint8_t* pixels, int width, int height,
              const uint8_t* palette);

// The file image of the picture with rows stored plain: a "PBM ", or an
// "ILBM" of 8 bit planes when it is planar, its CMAP the palette's 256
// colours, its BMHD the picture's own but for its size, planes and
// compression.
std::vector<uint8_t> EncodeLbm(const LbmPicture& picture);
