// LBM pictures written as IFF "FORM" files of type "PBM ".
#pragma once

#include <cstdint>

// Writes width x height pixels and a 768-byte palette as a "PBM " file with
// rows stored plain.
void WriteLbm(const char* fileName, const uint8_t* pixels, int width, int height,
              const uint8_t* palette);
