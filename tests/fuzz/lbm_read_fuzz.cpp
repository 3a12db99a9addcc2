// libFuzzer target for the LBM reader: any byte string is decoded as a whole
// file image. A fatal error is an expected outcome; only sanitizer reports,
// leaks and hangs count as findings.
//
// Headers may ask for pictures of up to 65535x65535 bytes, which are
// allocated zero-filled, so run with -malloc_limit_mb above 4 GiB
// (e.g. 4200) and an -rss_limit_mb that still catches real growth.
#include "formats/lbm_read.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image = ExactCopy(data, size);
  try {
    DecodeLbm("fuzz input", {image.get(), size});
  } catch (const ProgramExit&) {
    // a refused file: nothing is handed back
  }
  return 0;
}
