/*
 * Every encode fails with a reason, leaving the output vector untouched.
 */
#include "lib/png_write.h"

bool EncodeIndexedPng(const uint8_t*, int, int, const uint8_t*, std::vector<uint8_t>*,
                      std::string* reason) {
  *reason = "PNG writing is not built yet";
  return false;
}
