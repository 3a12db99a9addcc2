// Palettes as text: GIMP (.gpl), JASC-PAL, and lists of hex colours, one
// colour a line.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the file image is a text palette: a first line "GIMP Palette" or
// "JASC-PAL", or only lines of six hex digits (an optional '#' before them)
// and blank lines.
bool IsTextPalette(const uint8_t* image, size_t length);

// Reads a text palette into 768 bytes, black past its last colour; false,
// with the palette untouched, when the image is no text palette. More than
// 256 colours, or a line that is not a colour, ends the program through
// FatalError with one line naming the file and the line.
bool DecodeTextPalette(const char* fileName, const uint8_t* image, size_t length, uint8_t* palette);
