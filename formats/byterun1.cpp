// ByteRun1, the run-length code of LBM rows: a control byte v, then v + 1
// literal bytes (v below 128), one byte repeated 257 - v times (v above 128),
// or nothing (v = 128).
#include <cstring>

#include "formats/byterun1.h"
#include "base/fatal_error.h"

void LbmTruncated(const LbmSource& source) {
  FatalError("File %s is truncated!\n", source.fileName);
}

static uint8_t TakeByte(LbmSource& source) {
  if (Available(source) == 0) LbmTruncated(source);
  return source.image[source.position++];
}

void UnpackByteRun1(LbmSource& source, uint8_t* destination, int width) {
  int total = 0;
  do {
    int control = TakeByte(source);
    int count = control < 128 ? control + 1 : control > 128 ? 257 - control : 0;
    // A run that crosses the end of the row is refused before it is stored.
    if (total + count > width) FatalError("Decompression exceeded width!\n");
    if (control < 128) {
      if (Available(source) < static_cast<size_t>(count)) LbmTruncated(source);
      std::memcpy(destination, source.image + source.position, count);
      source.position += count;
    } else if (control > 128) {
      std::memset(destination, TakeByte(source), count);
    }
    total += count;
    destination += count;
  } while (total < width);
}
