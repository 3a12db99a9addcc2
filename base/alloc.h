// Memory that is had or the program ends, and its holder.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// A zero-filled block of count bytes; a count of 0 is refused like a failure.
void* AllocOrDie(uint32_t count);
// The same as an owned buffer, refused as AllocOrDie refuses a block.
std::vector<uint8_t> BytesOrDie(uint32_t count);

// Gives back blocks of AllocOrDie when a holder goes out of scope.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using OwnedBytes = std::unique_ptr<uint8_t[], FreeDeleter>;
