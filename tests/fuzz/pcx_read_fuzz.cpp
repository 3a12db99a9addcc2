// libFuzzer target for the PCX reader: any byte string is decoded as a whole
// file image, and a picture it gives is written again and read back, which
// must give the same pixels and palette. A fatal error is an expected
// outcome; sanitizer reports, leaks, hangs and a picture that does not come
// back count as findings.
#include <cstdlib>

#include "formats/pcx.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image = ExactCopy(data, size);
  PcxPicture picture;
  try {
    picture = DecodePcx("fuzz input", {image.get(), size});
  } catch (const ProgramExit&) {
    return 0;  // a refused file: nothing is handed back
  }
  const std::vector<uint8_t> again =
      EncodePcx(picture.pixels, picture.width, picture.height, picture.palette);
  const PcxPicture back = DecodePcx("written again", again);
  if (back.width != picture.width || back.height != picture.height ||
      back.pixels != picture.pixels || back.palette.colors != picture.palette.colors) {
    std::abort();
  }
  return 0;
}
