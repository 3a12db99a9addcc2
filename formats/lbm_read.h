// LBM pictures: IFF "FORM" files of type "PBM " (one byte a pixel) or
// "ILBM" (bit planes), read into one byte a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads a picture: a pixel buffer of width x height bytes, rows from the
// top, and a 768-byte palette, both from AllocOrDie and the caller's to free.
void ReadLbm(const char* fileName, uint8_t** pixels, uint8_t** palette, int* width, int* height);

// The same on a file image in memory; the name is only used in messages.
// The number of colours the CMAP gives (a part of one counting) goes to
// colorCount when one is given.
void DecodeLbm(const char* fileName, const uint8_t* image, size_t length, uint8_t** pixels,
               uint8_t** palette, int* width, int* height, int* colorCount = nullptr);
