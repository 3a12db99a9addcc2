// Backups: a whole copy of a file put in place as a save puts a new file,
// and the generations of a file's backups, nine of them.
#include "files/backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "files/open_file.h"
#include "files/temporary_files.h"

std::string NameBeside(const std::string& path, const std::string& ending) {
  size_t start = path.rfind('/') + 1;  // 0 without a directory
  size_t kept = std::min(path.size() - start, kMaxFileName - ending.size());
  return path.substr(0, start + kept) + ending;
}

// A whole copy of the source under a new temporary name beside copyName: a
// hard link where one can be made, else a copy of its bytes as they are now
// with its mode. Not yet renamed.
static bool CopyToTemporary(const char* source, const std::string& copyName, bool flushToDisk,
                            std::string* temporary, int* slot, Failure* failure) {
  if (MakeTemporary(copyName, temporary, slot, [source](const char* path) {
        return linkat(AT_FDCWD, source, AT_FDCWD, path, AT_SYMLINK_FOLLOW);
      }) == 0) {
    return true;
  }
  // Where no link can be made (another file system, one without links, a
  // file the user may not link), a copy.
  InputFile file = OpenInputFile(source, InputKinds::kRegularFiles);
  if (file.handle < 0) {
    *failure = {FailedStep::kOpen, file.error, RefusalReason(file)};
    return false;
  }
  std::string bytes;
  char piece[kPieceBytes];
  ssize_t got;
  while ((got = read(file.handle, piece, sizeof piece)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) bytes.append(piece, static_cast<size_t>(got));
  }
  int error = errno;
  close(file.handle);
  if (got < 0) {
    *failure = {FailedStep::kWrite, error};
    return false;
  }
  return WriteTemporary(copyName, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                        &file.status, flushToDisk, temporary, slot, failure);
}

// The copy renamed over name. Both names may already lead to the one file
// (an earlier copy kept as a link), when rename leaves the temporary name:
// it is removed all the same.
static bool RenameCopy(const std::string& temporary, int slot, const std::string& name,
                       Failure* failure) {
  bool renamed = rename(temporary.c_str(), name.c_str()) == 0;
  if (!renamed) *failure = {FailedStep::kWrite, errno};
  Discard(temporary, slot);
  return renamed;
}

bool KeepWholeCopy(const char* source, const char* copyName, bool flushToDisk,
                   std::string* reason) {
  Failure failure{};
  std::string temporary;
  int slot;
  if (CopyToTemporary(source, copyName, flushToDisk, &temporary, &slot, &failure) &&
      RenameCopy(temporary, slot, copyName, &failure)) {
    return true;
  }
  *reason = ReasonOf(failure);
  return false;
}

// Whether the copy is a regular file of its own (not a symbolic link) that
// holds the bytes the file holds now. Compared piece by piece, so that a
// large file is never held whole.
static bool IsCopyOf(const std::string& copy, const char* fileName) {
  struct stat status;
  if (lstat(copy.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  InputFile kept = OpenInputFile(copy.c_str(), InputKinds::kRegularFiles);
  InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  bool same = kept.handle >= 0 && file.handle >= 0 && kept.status.st_size == file.status.st_size;
  if (same &&
      (kept.status.st_dev != file.status.st_dev || kept.status.st_ino != file.status.st_ino)) {
    std::vector<char> pieces(2 * kPieceBytes);
    for (off_t left = file.status.st_size; same && left > 0; left -= kPieceBytes) {
      const auto length = static_cast<size_t>(std::min<off_t>(left, kPieceBytes));
      same = ReadAll(kept.handle, pieces.data(), length) &&
             ReadAll(file.handle, pieces.data() + kPieceBytes, length) &&
             std::memcmp(pieces.data(), pieces.data() + kPieceBytes, length) == 0;
    }
  }
  if (kept.handle >= 0) close(kept.handle);
  if (file.handle >= 0) close(file.handle);
  return same;
}

// ".bak" and ".bak.1" to ".bak.8" beside the file, the newest first.
static constexpr int kGenerations = 9;

static std::string Generation(const char* fileName, int age) {
  return NameBeside(fileName, age == 0 ? ".bak" : ".bak." + std::to_string(age));
}

bool KeepBackup(const char* fileName, bool flushToDisk, std::string* reason) {
  struct stat status;
  if (stat(fileName, &status) == 0 ? !S_ISREG(status.st_mode) : errno == ENOENT) return true;
  const std::string newest = Generation(fileName, 0);
  if (IsCopyOf(newest, fileName)) return true;
  // The generations that move back one: those before the first one
  // missing, or with none missing all of them, the oldest then dropped. A
  // directory in the way is refused before anything moves.
  int present = 0;
  for (; present < kGenerations; present++) {
    const std::string name = Generation(fileName, present);
    struct stat kept;
    int error = lstat(name.c_str(), &kept) != 0 ? errno : S_ISDIR(kept.st_mode) ? EISDIR : 0;
    if (error == ENOENT) break;
    if (error != 0) {
      *reason = "cannot keep " + name + ": " + std::strerror(error);
      return false;
    }
  }
  Failure failure{};
  std::string temporary;
  int slot;
  if (!CopyToTemporary(fileName, newest, flushToDisk, &temporary, &slot, &failure)) {
    *reason = "cannot keep " + newest + ": " + ReasonOf(failure);
    return false;
  }
  for (int age = std::min(present, kGenerations - 1); age > 0; age--) {
    const std::string older = Generation(fileName, age - 1), name = Generation(fileName, age);
    if (rename(older.c_str(), name.c_str()) != 0) {
      *reason = "cannot move " + older + " to " + name + ": " + std::strerror(errno);
      Discard(temporary, slot);
      return false;
    }
  }
  if (RenameCopy(temporary, slot, newest, &failure)) return true;
  *reason = "cannot keep " + newest + ": " + ReasonOf(failure);
  return false;
}

// Compared piece by piece, so that a large file is never held whole.
bool FileHolds(const char* fileName, const void* bytes, int32_t length) {
  InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  if (file.handle < 0) return false;
  bool same = file.status.st_size == length;
  const auto* next = static_cast<const char*>(bytes);
  char piece[kPieceBytes];
  for (off_t left = length; same && left > 0; left -= kPieceBytes, next += kPieceBytes) {
    const auto pieceLength = static_cast<size_t>(std::min<off_t>(left, kPieceBytes));
    same = ReadAll(file.handle, piece, pieceLength) && std::memcmp(piece, next, pieceLength) == 0;
  }
  close(file.handle);
  return same;
}
