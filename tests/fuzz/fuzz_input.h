// What the fuzz targets share: a fatal error ends the one input, not the
// process, and the readers' messages go nowhere; each input is read from a
// heap copy of exactly its size, so AddressSanitizer reports a read even one
// byte past the end (new[0] included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/fatal_error.h"

// Thrown in place of ending the process, caught around the reader.
struct ProgramExit {
  int status;
};

[[noreturn]] inline void ThrowExit(int status) { throw ProgramExit{status}; }

// For LLVMFuzzerInitialize: fatal errors thrown, and the readers' messages
// (a refusal's reason on standard error, FatalError's line) sent to
// /dev/null, so the log holds the fuzzer's lines and the sanitizers'
// reports alone.
inline void StartFuzzing() {
  SetFatalEnd({[] {}, ThrowExit});
  FILE* null = std::fopen("/dev/null", "w");
  if (null) SetMessageSink(null);
}

inline std::unique_ptr<uint8_t[]> ExactCopy(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  if (size) std::memcpy(image.get(), data, size);
  return image;
}
