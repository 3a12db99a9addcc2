// Builds LBM files byte by byte for tests: chunks with big-endian lengths
// and pad bytes, wrapped in a "FORM"; one picture as "ILBM" bit planes and
// as "PBM " bytes.
#pragma once

#include <cstddef>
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
inline Bytes Colors(int count) {
  Bytes colors;
  for (int i = 0; i < count; i++) {
    colors.push_back(static_cast<uint8_t>(i));
    colors.push_back(static_cast<uint8_t>(255 - i));
    colors.push_back(static_cast<uint8_t>(i * 3));
  }
  return colors;
}

inline Bytes Cmap(int count = 256) { return Chunk("CMAP", Colors(count)); }

// One row in ByteRun1: three or more equal bytes as a repeat run, the rest
// as literal runs, no run longer than 128 bytes.
inline Bytes PackByteRun1(const Bytes& row) {
  Bytes packed;
  size_t i = 0;
  while (i < row.size()) {
    size_t same = 1;
    while (i + same < row.size() && same < 128 && row[i + same] == row[i]) same++;
    if (same >= 3) {
      packed.push_back(static_cast<uint8_t>(257 - same));
      packed.push_back(row[i]);
      i += same;
      continue;
    }
    size_t literal = 1;  // up to the next run of three
    while (i + literal < row.size() && literal < 128 &&
           !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
             row[i + literal] == row[i + literal + 2])) {
      literal++;
    }
    packed.push_back(static_cast<uint8_t>(literal - 1));
    packed.insert(packed.end(), row.begin() + i, row.begin() + i + literal);
    i += literal;
  }
  return packed;
}

// The "BODY" data of width x height pixels as bit planes: each row gives
// nPlanes plane rows (plane k holds bit k of every pixel, leftmost pixel in
// a byte's top bit) and, when masked, a mask plane of a pattern of its own;
// each plane row plain or packed with ByteRun1. The bits past the width are
// set, so a reader that looks at them is caught.
inline Bytes PlanarBody(const Bytes& pixels, int width, int height, int nPlanes, bool masked,
                        bool packed) {
  size_t rowBytes = static_cast<size_t>(width + 15) / 16 * 2;
  Bytes body;
  for (int y = 0; y < height; y++) {
    for (int k = 0; k < nPlanes + (masked ? 1 : 0); k++) {
      Bytes plane(rowBytes, 0xFF);
      for (int x = 0; x < width; x++) {
        bool bit =
            k < nPlanes ? (pixels[static_cast<size_t>(y) * width + x] >> k) & 1 : (x + y) % 3 == 0;
        if (!bit) plane[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      }
      if (packed) plane = PackByteRun1(plane);
      body.insert(body.end(), plane.begin(), plane.end());
    }
  }
  return body;
}

// A picture as an "ILBM" file, with a "CMAP" chunk of the given data.
inline Bytes IlbmPicture(const Bytes& pixels, int width, int height, const Bytes& colorMap,
                         int nPlanes, bool masked, bool packed) {
  return Form("ILBM",
              Bmhd(static_cast<uint16_t>(width), static_cast<uint16_t>(height), packed ? 1 : 0,
                   static_cast<uint8_t>(nPlanes), masked ? 1 : 0) +
                  Chunk("CMAP", colorMap) +
                  Chunk("BODY", PlanarBody(pixels, width, height, nPlanes, masked, packed)));
}

// The same picture as a "PBM " file, rows stored plain.
inline Bytes PbmPicture(const Bytes& pixels, int width, int height, const Bytes& colorMap) {
  Bytes body;
  for (int y = 0; y < height; y++) {
    auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    body.insert(body.end(), row, row + width);
    if (width & 1) body.push_back(0);  // the pad byte of an odd row
  }
  return Form("PBM ", Bmhd(static_cast<uint16_t>(width), static_cast<uint16_t>(height)) +
                          Chunk("CMAP", colorMap) + Chunk("BODY", body));
}

inline std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
