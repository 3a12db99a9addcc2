// libFuzzer target for the picture-and-palette reader: any byte string is
// read as a whole file image (PNG, text palettes, raw palettes, LBM). A fatal
// error is an expected outcome; only sanitizer reports, leaks and hangs
// count as findings.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lib/picture_read.h"
#include "platform/headless/headless.h"

namespace {

// Thrown in place of ending the process, caught around the reader.
struct ProgramExit {
  int status;
};

[[noreturn]] void ThrowExit(int status) { throw ProgramExit{status}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetHeadlessExitHandler(ThrowExit);
  // FatalError prints to stdout; keep the fuzzer's log to its own output.
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size heap copy, so AddressSanitizer reports a read even one
  // byte past the end.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  if (size) std::memcpy(image.get(), data, size);
  try {
    PictureOrPalette input = DecodePictureOrPalette("fuzz input", image.get(), size);
    GiveSwatchesToPalette(&input);
  } catch (const ProgramExit&) {
    // a refused file: nothing is handed back
  }
  return 0;
}
