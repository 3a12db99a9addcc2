// Builds LBM files byte by byte for tests: chunks with big-endian lengths
// and pad bytes, wrapped in a "FORM".
#pragma once

#include <cstdint>
#include <string>

inline std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string BigEndian16(uint16_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

// id, length, data and a pad byte when the length is odd.
inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string chunk = id + BigEndian32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) chunk.push_back('\0');
  return chunk;
}

inline std::string Form(const std::string& type, const std::string& chunks) {
  return "FORM" + BigEndian32(static_cast<uint32_t>(4 + chunks.size())) + type + chunks;
}

// The 20 bytes of a "BMHD" chunk's data.
inline std::string Header(uint16_t w, uint16_t h, uint8_t planes, uint8_t masking,
                          uint8_t compression) {
  return BigEndian16(w) + BigEndian16(h) + std::string(4, '\0') +
         std::string{static_cast<char>(planes), static_cast<char>(masking),
                     static_cast<char>(compression), '\0'} +
         std::string(2, '\0') + "\x05\x06" + BigEndian16(w) + BigEndian16(h);
}
