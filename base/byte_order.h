// Byte order: a field loaded from a file as it lies in memory, converted to
// its value. The exchange is its own inverse, so it also turns values into
// file order.
#pragma once

#include <bit>
#include <cstdint>

constexpr uint16_t SwapShort(uint16_t value) {
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}
constexpr uint32_t SwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

constexpr uint16_t ShortFromBig(uint16_t value) {
  return kLittleEndianHost ? SwapShort(value) : value;
}
constexpr uint32_t LongFromBig(uint32_t value) {
  return kLittleEndianHost ? SwapLong(value) : value;
}
constexpr uint16_t ShortFromLittle(uint16_t value) {
  return kLittleEndianHost ? value : SwapShort(value);
}
constexpr uint32_t LongFromLittle(uint32_t value) {
  return kLittleEndianHost ? value : SwapLong(value);
}
