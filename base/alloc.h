// Memory that is had or the program ends, and its holder.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

// A zero-filled block of count bytes; a count of 0 is refused like a failure.
void* AllocOrDie(uint32_t count);

// Gives back blocks of AllocOrDie when a holder goes out of scope.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using OwnedBytes = std::unique_ptr<uint8_t[], FreeDeleter>;
