// PCX pictures of 256 colours (version 5, 8 bits, one plane): a 128-byte
// header, run-length rows, then 0x0C and the 768-byte palette. Read and
// written by the kit's own code: the form is a hundred lines, and a damaged
// file is refused with its reason, never read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/palette.h"

constexpr size_t kPcxHeaderBytes = 128;
// The palette's mark and the palette, at the end of the file.
constexpr size_t kPcxPaletteBytes = 1 + kPaletteBytes;

struct PcxPicture {
  Palette palette;
  std::vector<uint8_t> pixels;  // width x height, rows from the top
  int width = 0;
  int height = 0;
};

// Whether the image starts as a PCX file (its manufacturer byte 0x0A and a
// version of 0 to 5, encoding 1): one the reader takes or refuses with its
// reason.
bool IsPcx(std::span<const uint8_t> image);
// Whether it is one of 256 colours as its header and its end say (8 bits,
// one plane, the palette's mark before the last 768 bytes): a file of
// tables that starts as a PCX by chance is not taken for one.
bool IsPcxOf256Colors(std::span<const uint8_t> image);

// Decodes a PCX image of 256 colours. Any other kind (fewer bits, more
// planes, no palette at its end), a damaged one (short, rows that overrun
// or end early) ends the program through FatalError naming the file and
// the reason.
PcxPicture DecodePcx(const char* fileName, std::span<const uint8_t> image);

// The picture as a version-5 PCX file: the header (0x0A, 5, 1, 8; xmin 0,
// ymin 0, xmax width - 1, ymax height - 1, 72 by 72 dots an inch, a zero
// EGA palette, one plane, width rounded up to even bytes a line (65,535,
// the most a header counts, left odd), palette
// type 2), run-length rows (a byte of 0xC0 or more, or a run of up to 63,
// as 0xC0 | count then the byte; no run crosses a row), then 0x0C and the
// palette.
std::vector<uint8_t> EncodePcx(std::span<const uint8_t> pixels, int width, int height,
                               const Palette& palette);
