// Memory that is had or the program ends.
#include "base/alloc.h"
#include "base/fatal_error.h"

void* AllocOrDie(uint32_t count) {
  // Zero-filled, so no buffer ever shows what an earlier owner left.
  void* block = count ? std::calloc(1, count) : nullptr;
  if (!block) FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(count));
  return block;
}
