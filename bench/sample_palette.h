// The sample's raw palette, read once, for the benchmarks that work on it.
// A program that includes this is built with SAMPLE_DIR.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline const uint8_t* SamplePalette() {
  static uint8_t palette[768];
  static bool loaded = false;
  if (!loaded) {
    FILE* file = std::fopen(SAMPLE_DIR "/sample.pal", "rb");
    if (!file || std::fread(palette, 1, 768, file) != 768) std::abort();
    std::fclose(file);
    loaded = true;
  }
  return palette;
}
