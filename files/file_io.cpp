// Opening files and moving exact byte counts, in pieces of at most 32768
// bytes, untranslated; "-" for standard input or output. Any shortfall ends
// the program, with the file and the system's reason on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/alloc.h"
#include "base/fatal_error.h"
#include "files/file_io.h"

static constexpr int32_t kPieceBytes = 32768;

// Closes a handle when the routine that opened it ends, also on a fatal end
// that a test harness catches.
struct OpenFile {
  int handle;
  ~OpenFile() { close(handle); }
};

void ReportFileFailure(const char* fileName, const char* reason) {
  std::fprintf(ReportStream(), "%s: %s: %s\n", program_invocation_short_name, fileName, reason);
}

void ReportEmptyFile(const char* name) { std::fprintf(ReportStream(), "%s is empty\n", name); }

// An empty input: "<name> is empty", alone or before "Malloc failure".
[[noreturn]] static void RefuseEmptyInput(const char* name, EmptyInput empty) {
  if (empty == EmptyInput::kNamed) FatalError("%s is empty", name);
  ReportEmptyFile(name);
  FatalError("Malloc failure for 0 bytes");
}

// The name an open handle was opened by, for messages.
static std::string HandleName(int handle) {
  char name[PATH_MAX];
  ssize_t length = readlink(("/proc/self/fd/" + std::to_string(handle)).c_str(), name, sizeof name);
  if (length <= 0 || length == sizeof name) return "handle " + std::to_string(handle);
  return std::string(name, static_cast<size_t>(length));
}

// A piece that moved short: the system's reason when the call failed, else
// what a short count means.
[[noreturn]] static void TransferFailure(int handle, ssize_t moved, const char* shortReason,
                                         const char* message) {
  ReportFileFailure(HandleName(handle).c_str(), moved < 0 ? std::strerror(errno) : shortReason);
  FatalError("%s", message);
}

bool IsStandardStream(const char* fileName) { return std::strcmp(fileName, "-") == 0; }

const char* InputName(const char* fileName) {
  return IsStandardStream(fileName) ? "standard input" : fileName;
}

// The file a name leads to; for "-", the one standard input is.
static bool StatInput(const char* fileName, struct stat* status) {
  return IsStandardStream(fileName) ? fstat(STDIN_FILENO, status) == 0
                                    : stat(fileName, status) == 0;
}

bool SameFile(const char* first, const char* second) {
  struct stat a;
  struct stat b;
  return StatInput(first, &a) && StatInput(second, &b) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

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
    ssize_t got = read(handle, position, piece);
    if (got != piece) TransferFailure(handle, got, "unexpected end of file", "File read failure");
    position += piece;
    count -= piece;
  }
}

void WriteExact(int handle, const void* buffer, int32_t count) {
  const auto* position = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    int32_t piece = count < kPieceBytes ? count : kPieceBytes;
    ssize_t put = write(handle, position, piece);
    if (put != piece) {
      TransferFailure(handle, put, "only part of a piece written", "File write failure");
    }
    position += piece;
    count -= piece;
  }
}

// Only a regular file has a length to load: a directory, a FIFO or a device
// is refused, by what the open handle is, and a FIFO without waiting for a
// writer.
InputFile OpenRegularInput(const char* fileName) {
  InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  if (file.handle < 0) {
    FatalError("Error opening %s: %s", fileName, RefusalReason(file));
  }
  return file;
}

// Byte counts are 32-bit signed throughout; a larger file cannot be held.
void RefuseBeyondByteCount(const char* fileName, off_t length) {
  if (length <= INT32_MAX) return;
  ReportFileFailure(fileName, std::strerror(EFBIG));
  FatalError("Malloc failure for %lu bytes", static_cast<unsigned long>(length));
}

static std::vector<uint8_t> LoadOpened(const char* fileName, const InputFile& input,
                                       EmptyInput empty) {
  OpenFile file{input.handle};
  RefuseBeyondByteCount(fileName, input.status.st_size);
  auto length = static_cast<int32_t>(input.status.st_size);
  if (length == 0) RefuseEmptyInput(fileName, empty);
  std::vector<uint8_t> data = BytesOrDie(static_cast<uint32_t>(length));
  ReadExact(file.handle, data.data(), length);
  return data;
}

std::vector<uint8_t> LoadOpenedFile(const char* fileName, const InputFile& input) {
  return LoadOpened(fileName, input, EmptyInput::kMallocFailure);
}

std::vector<uint8_t> LoadWholeFile(const char* fileName) {
  return LoadOpenedFile(fileName, OpenRegularInput(fileName));
}

// Standard input is read to its end, whatever it is (a pipe, a file, a
// terminal), but no further than the most a tool takes.
static std::vector<uint8_t> LoadStandardInput(EmptyInput empty) {
  std::vector<uint8_t> bytes;
  uint8_t piece[kPieceBytes];
  ssize_t got;
  while ((got = read(STDIN_FILENO, piece, sizeof piece)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ReportFileFailure("standard input", std::strerror(errno));
      FatalError("File read failure");
    }
    if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(kMostStandardInput)) {
      FatalError("Standard input is longer than %d MiB, the most a tool reads from it",
                 kMostStandardInput >> 20);
    }
    bytes.insert(bytes.end(), piece, piece + got);
  }
  if (bytes.empty()) RefuseEmptyInput("standard input", empty);
  return bytes;
}

std::vector<uint8_t> LoadInputFile(const char* fileName, EmptyInput empty) {
  if (IsStandardStream(fileName)) return LoadStandardInput(empty);
  return LoadOpened(fileName, OpenRegularInput(fileName), empty);
}
