// libFuzzer target for the LBM reader: any byte string is decoded as a whole
// file image. A fatal error is an expected outcome; only sanitizer reports,
// leaks and hangs count as findings.
//
// Headers may ask for pictures of up to 65535x65535 bytes, which are
// calloc'd and stay untouched, so run with -malloc_limit_mb above 4 GiB
// (e.g. 4200) and an -rss_limit_mb that still catches real growth.
#include <cstdlib>

#include "formats/lbm_read.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image = ExactCopy(data, size);
  uint8_t* pixels = nullptr;
  uint8_t* palette = nullptr;
  int width = 0;
  int height = 0;
  try {
    DecodeLbm("fuzz input", image.get(), size, &pixels, &palette, &width, &height);
  } catch (const ProgramExit&) {
    return 0;  // a refused file: nothing is handed back
  }
  std::free(pixels);
  std::free(palette);
  return 0;
}
