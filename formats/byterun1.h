// The LBM reader's view of the loaded file, and the ByteRun1 rows decoded
// from it.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the reader is in the loaded file. Every byte it takes is checked
// against the end, so nothing beyond the file is read.
struct LbmSource {
  const uint8_t* image;
  size_t length;
  size_t position;
  const char* fileName;
};

// Bytes left to take; a row's pad byte may have moved the position one past
// the end of a file that lacks its last pad.
inline size_t Available(const LbmSource& source) {
  return source.position < source.length ? source.length - source.position : 0;
}

// Decodes one ByteRun1 row of width bytes, moving the source past it.
void UnpackByteRun1(LbmSource& source, uint8_t* destination, int width);

// Ends the program: the file holds less than its lengths promise.
[[noreturn]] void LbmTruncated(const LbmSource& source);
