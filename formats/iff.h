// The IFF container of LBM pictures: chunks, and the rows of a picture,
// padded to an even length.
#pragma once

#include <cstdint>

constexpr uint64_t AlignEven(uint64_t n) { return n + (n & 1); }
