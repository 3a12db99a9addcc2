// Builds LBM files byte by byte for tests: chunks with big-endian lengths
// and pad bytes, wrapped in a "FORM".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes Long(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

inline Bytes Short(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

inline Bytes Repeat(size_t count, uint8_t value) { return Bytes(count, value); }

// A chunk with its length and, after odd data, its pad byte.
inline Bytes Chunk(const char* id, const Bytes& data) {
  Bytes chunk = Text(id) + Long(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) chunk.push_back(0);
  return chunk;
}

// A chunk whose length field says length, whatever follows.
inline Bytes ChunkClaiming(const char* id, uint32_t length, const Bytes& data) {
  return Text(id) + Long(length) + data;
}

inline Bytes Form(const char* type, const Bytes& chunks) {
  return Text("FORM") + Long(static_cast<uint32_t>(4 + chunks.size())) + Text(type) + chunks;
}

inline Bytes Bmhd(uint16_t w, uint16_t h, uint8_t compression = 0, uint8_t nPlanes = 8,
                  uint8_t masking = 0) {
  // x, y, transparentColor, aspect and page size are set to odd values the
  // reader must not care about.
  return Chunk("BMHD", Short(w) + Short(h) + Short(0xFFFF) + Short(7) +
                           Bytes{nPlanes, masking, compression, 0x55} + Short(9) + Bytes{10, 11} +
                           Short(0x8000) + Short(3));
}

// count colours: colour i is (i, 255 - i, i * 3).
inline Bytes Colours(int count) {
  Bytes colours;
  for (int i = 0; i < count; i++) {
    colours.push_back(static_cast<uint8_t>(i));
    colours.push_back(static_cast<uint8_t>(255 - i));
    colours.push_back(static_cast<uint8_t>(i * 3));
  }
  return colours;
}

inline Bytes Cmap(int count = 256) { return Chunk("CMAP", Colours(count)); }

inline std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
