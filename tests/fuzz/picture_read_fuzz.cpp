// libFuzzer target for the picture-and-palette reader: any byte string is
// read as a whole file image (PNG, text palettes, raw palettes, LBM). A fatal
// error is an expected outcome; only sanitizer reports, leaks and hangs
// count as findings.
#include "formats/picture_read.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image = ExactCopy(data, size);
  try {
    PictureOrPalette input = DecodePictureOrPalette("fuzz input", {image.get(), size});
    GiveSwatchesToPalette(&input);
  } catch (const ProgramExit&) {
    // a refused file: nothing is handed back
  }
  return 0;
}
