// libFuzzer target for the LBM reader: any byte string is decoded as a whole
// file image. A fatal error is an expected outcome; only sanitizer reports,
// leaks and hangs count as findings.
//
// Headers may ask for pictures of up to 65535x65535 bytes, which are
// calloc'd and stay untouched, so run with -malloc_limit_mb above 4 GiB
// (e.g. 4200) and an -rss_limit_mb that still catches real growth.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lib/lbm_read.h"
#include "platform/headless/headless.h"

namespace {

// Thrown in place of ending the process, caught around DecodeLbm.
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
  // An exact-size heap copy (new[0] included), so AddressSanitizer reports
  // a read even one byte past the end.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  if (size) std::memcpy(image.get(), data, size);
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
