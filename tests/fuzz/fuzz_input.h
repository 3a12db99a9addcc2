// What the fuzz targets share: a fatal error ends the one input, not the
// process, and its message goes nowhere; each input is read from a heap
// copy of exactly its size, so AddressSanitizer reports a read even one byte
// past the end (new[0] included).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "formats/fatal_error.h"

// Thrown in place of ending the process, caught around the reader.
struct ProgramExit {
  int status;
};

[[noreturn]] inline void ThrowExit(int status) { throw ProgramExit{status}; }

// For LLVMFuzzerInitialize: fatal errors thrown, standard output (where
// FatalError prints) sent to /dev/null to keep the fuzzer's log its own.
inline void StartFuzzing() {
  SetFatalEnd({[] {}, ThrowExit});
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
}

inline std::unique_ptr<uint8_t[]> ExactCopy(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  if (size) std::memcpy(image.get(), data, size);
  return image;
}
