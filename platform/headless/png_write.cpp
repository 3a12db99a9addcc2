// Writes a frame as a PNG: 8-bit RGB, no interlace, the image data in
// stored (uncompressed) deflate blocks, so no compression library is needed.
#include "platform/headless/png_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

static uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
  static uint32_t table[256];
  if (table[1] == 0) {
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  crc = ~crc;
  for (size_t i = 0; i < length; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

static void PutBig32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

static void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBig32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

bool WriteFramePng(const char* path, const ShownFrame& frame) {
  uint8_t rgb[kDacBytes];
  ExpandDac(frame.dac, rgb);

  std::string raw;  // filter byte 0, then the row's RGB triples
  for (int y = 0; y < kScreenHeight; y++) {
    raw.push_back(0);
    for (int x = 0; x < kScreenWidth; x++) {
      int index = frame.pixels[y * kScreenWidth + x];
      raw.append(reinterpret_cast<const char*>(rgb + 3 * index), 3);
    }
  }

  std::string zlib = "\x78\x01";
  for (size_t start = 0; start < raw.size(); start += 65535) {
    size_t length = std::min<size_t>(65535, raw.size() - start);
    bool last = start + length == raw.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<char>(length & 0xFF));
    zlib.push_back(static_cast<char>(length >> 8));
    zlib.push_back(static_cast<char>(~length & 0xFF));
    zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
    zlib.append(raw, start, length);
  }
  uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(zlib, (b << 16) | a);

  std::string header;
  PutBig32(header, kScreenWidth);
  PutBig32(header, kScreenHeight);
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace

  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", "");

  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  int writeError = errno;
  bool closed = std::fclose(file) == 0;  // the last bytes may fail only here
  if (!written) errno = writeError;
  return written && closed;
}
