// Memory that is had or the program ends.
#include "base/alloc.h"

#include <new>

#include "base/fatal_error.h"

[[noreturn]] static void MallocFailure(uint32_t count) {
  FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(count));
}

void* AllocOrDie(uint32_t count) {
  // Zero-filled, so no buffer ever shows what an earlier owner left.
  void* block = count ? std::calloc(1, count) : nullptr;
  if (!block) MallocFailure(count);
  return block;
}

std::vector<uint8_t> BytesOrDie(uint32_t count) {
  if (count == 0) MallocFailure(count);
  try {
    return std::vector<uint8_t>(count);
  } catch (const std::bad_alloc&) {
    MallocFailure(count);
  }
}
