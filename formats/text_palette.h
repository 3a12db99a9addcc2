// Palettes as text: GIMP (.gpl, Aseprite's RGBA ones too), JASC-PAL, and
// lists of hex colours one a line (Paint.NET's among them).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/palette.h"

// Whether the file image reads as text: printable characters, tabs, line
// ends and whole UTF-8 sequences, nothing else.
bool IsText(std::span<const uint8_t> image);

// Whether the file image is a text palette: a first line "GIMP Palette" or
// "JASC-PAL" (in any case), or, without one, lines of which at least as many
// are colours (hex or three numbers) as are neither colours, comments nor
// blank. A palette with faulty lines is one: reading refuses it.
bool IsTextPalette(std::span<const uint8_t> image);

// Reads a text palette: its colours, black past the last, and their
// number; nothing when the image is no text palette. More than 256
// colours, a line that is not a colour, or colour lines with no header
// naming their kind end the program through FatalError with one line
// naming the file and the line.
std::optional<Palette> DecodeTextPalette(const char* fileName, std::span<const uint8_t> image);
