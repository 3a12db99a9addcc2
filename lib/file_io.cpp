// Opening files and moving exact byte counts, in pieces of at most 32768
// bytes, untranslated. Any shortfall ends the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "lib/support.h"

static constexpr int32_t kPieceBytes = 32768;

// Closes a handle when the routine that opened it ends, also on a fatal end
// that a test harness catches.
struct OpenFile {
  int handle;
  ~OpenFile() { close(handle); }
};

int OpenForRead(const char* fileName) {
  int handle = open(fileName, O_RDONLY);
  if (handle < 0) FatalError("Error opening %s: %s", fileName, std::strerror(errno));
  return handle;
}

int OpenForWrite(const char* fileName) {
  int handle = open(fileName, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (handle < 0) FatalError("Error opening %s: %s", fileName, std::strerror(errno));
  return handle;
}

void ReadExact(int handle, void* buffer, int32_t count) {
  auto* position = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    int32_t piece = count < kPieceBytes ? count : kPieceBytes;
    if (read(handle, position, piece) != piece) FatalError("File read failure");
    position += piece;
    count -= piece;
  }
}

void WriteExact(int handle, const void* buffer, int32_t count) {
  const auto* position = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    int32_t piece = count < kPieceBytes ? count : kPieceBytes;
    if (write(handle, position, piece) != piece) FatalError("File write failure");
    position += piece;
    count -= piece;
  }
}

int32_t LoadWholeFile(const char* fileName, uint8_t** buffer) {
  OpenFile file{OpenForRead(fileName)};
  struct stat status;
  if (fstat(file.handle, &status) != 0) FatalError("File read failure");
  // Byte counts are 32-bit signed throughout; a larger file cannot be held.
  if (status.st_size > INT32_MAX) {
    FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(status.st_size));
  }
  auto length = static_cast<int32_t>(status.st_size);
  OwnedBytes data(static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(length))));
  ReadExact(file.handle, data.get(), length);
  *buffer = data.release();
  return length;
}

// An existing file is written over in place and then cut to the new length:
// the same bytes as emptying it first, without the filesystem freeing and
// allocating its blocks again (ext4 also forces the data of a file emptied
// and rewritten out to disk at its close).
void SaveWholeFile(const char* fileName, const void* buffer, int32_t length) {
  OpenFile file{open(fileName, O_RDWR | O_CREAT, 0666)};
  if (file.handle < 0) FatalError("Error opening %s: %s", fileName, std::strerror(errno));
  WriteExact(file.handle, buffer, length);
  struct stat status;
  if (fstat(file.handle, &status) != 0) FatalError("File write failure");
  if (S_ISREG(status.st_mode) && ftruncate(file.handle, length) != 0) {
    FatalError("File write failure");
  }
}
