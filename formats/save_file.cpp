// Saving a whole file: the new bytes go to a temporary file beside the
// target, which is renamed over it only once every byte is out, so a full
// disk, a signal or a second run at the same time never leaves a file that
// is part old and part new. A whole copy of a file (a backup) is put in
// place the same way.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/fatal_error.h"
#include "formats/file_io.h"
#include "formats/open_file.h"
#include "formats/save_file.h"

// Temporary files are named ".<target name>.<6 letters>", and the target's
// name is cut so that the whole stays within a file name's 255 bytes.
static constexpr size_t kMaxNameInTemporary = 240;
static constexpr int kMaxLinkHops = 40;
static constexpr size_t kPieceBytes = 32768;

// The step that failed, for the messages of SaveWholeFile.
enum class FailedStep { kOpen, kWrite };

// The system's error, or where its text would mislead, one of the save's own.
struct Failure {
  FailedStep step;
  int error;
  const char* reason = nullptr;
};

static const char* ReasonOf(const Failure& failure) {
  return failure.reason ? failure.reason : std::strerror(failure.error);
}

static std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links to the file they end at (which may not exist yet),
// so that the link itself stays a link.
static bool FollowLinks(std::string* path) {
  for (int hop = 0; hop < kMaxLinkHops; hop++) {
    struct stat status;
    if (lstat(path->c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    char target[PATH_MAX];
    ssize_t length = readlink(path->c_str(), target, sizeof target);
    if (length < 0) return false;
    if (length == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(target, static_cast<size_t>(length));
    *path = next[0] == '/' ? next : DirectoryOf(*path) + next;
  }
  errno = ELOOP;
  return false;
}

std::string NameBeside(const std::string& path, const std::string& ending) {
  size_t start = path.rfind('/') + 1;  // 0 without a directory
  size_t kept = std::min(path.size() - start, kMaxFileName - ending.size());
  return path.substr(0, start + kept) + ending;
}

std::string TemporaryPrefix(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return DirectoryOf(target) + "." + base.substr(0, kMaxNameInTemporary) + ".";
}

// The temporary file of a save in progress, for RemoveUnfinishedTemporary.
// A fixed buffer, so that a signal handler can read it: a longer name could
// not have been opened.
static char unfinished[PATH_MAX];
static std::atomic<bool> unfinishedNamed{false};

static void NoteUnfinished(const std::string& name) {
  if (name.size() >= sizeof unfinished) return;
  std::memcpy(unfinished, name.c_str(), name.size() + 1);
  unfinishedNamed.store(true);
}

static void ForgetUnfinished() { unfinishedNamed.store(false); }

void RemoveUnfinishedTemporary() {
  if (unfinishedNamed.exchange(false)) unlink(unfinished);
}

// Makes a file of a name no one else has beside the target through make
// (which gives -1 with errno EEXIST when the name is taken) and notes it as
// unfinished.
template <typename Make>
static int MakeTemporary(const std::string& target, std::string* name, Make make) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string prefix = TemporaryPrefix(target);
  for (int attempt = 0; attempt < 100; attempt++) {
    uint64_t random;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return -1;
    *name = prefix;
    for (int i = 0; i < 6; i++, random /= 62) *name += kLetters[random % 62];
    int made = make(name->c_str());
    if (made >= 0) NoteUnfinished(*name);
    if (made >= 0 || errno != EEXIST) return made;
  }
  return -1;
}

// A new file; its mode is the one open gives a new file, so the umask and
// default ACLs apply.
static int CreateTemporary(const std::string& target, std::string* name) {
  return MakeTemporary(target, name, [](const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
}

// In pieces of at most 32768 bytes, going on after a short write so that a
// full disk reports its reason.
bool WriteAll(int handle, const void* bytes, size_t length) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (length > 0) {
    ssize_t written = write(handle, next, std::min(length, kPieceBytes));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    next += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

// A device, FIFO or terminal is written directly: it has nothing to keep.
// It is opened for writing alone, so that a FIFO whose reader goes away
// fails the write (EPIPE), and without waiting, so that a FIFO no process
// reads fails at once instead of hanging.
static bool WriteDirectly(const char* fileName, bool fifo, const uint8_t* bytes, int32_t length,
                          Failure* failure) {
  int handle = open(fileName, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) {
    *failure = {FailedStep::kOpen, errno};
    if (fifo && errno == ENXIO) failure->reason = "no process reads the FIFO";
    return false;
  }
  bool written = fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) == 0 &&
                 WriteAll(handle, bytes, length);
  int error = errno;
  if (close(handle) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) *failure = {FailedStep::kWrite, error};
  return written;
}

static bool SyncDirectory(const std::string& target) {
  std::string directory = DirectoryOf(target);
  int handle =
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return false;
  bool synced = fsync(handle) == 0;
  int error = errno;
  close(handle);
  errno = error;
  return synced;
}

// The bytes into a new temporary file beside the target, renamed over it
// once written and closed. The file takes the owner (where the system
// allows it) and the mode of like, when given.
static bool WriteAndRename(const std::string& target, const uint8_t* bytes, size_t length,
                           const struct stat* like, bool flushToDisk, Failure* failure) {
  std::string temporary;
  int handle = CreateTemporary(target, &temporary);
  if (handle < 0) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  bool done = true;
  if (like) {
    [[maybe_unused]] int ownerKept = fchown(handle, like->st_uid, like->st_gid);
    done = fchmod(handle, like->st_mode & 07777) == 0;
  }
  done = done && WriteAll(handle, bytes, length) && (!flushToDisk || fsync(handle) == 0);
  int error = errno;
  if (close(handle) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    *failure = {FailedStep::kWrite, error};
  }
  ForgetUnfinished();
  return done;
}

static bool Replace(const char* fileName, const uint8_t* bytes, int32_t length, bool flushToDisk,
                    Failure* failure) {
  struct stat status;
  if (stat(fileName, &status) == 0 && !S_ISREG(status.st_mode)) {
    return WriteDirectly(fileName, S_ISFIFO(status.st_mode), bytes, length, failure);
  }
  std::string target = fileName;
  if (!FollowLinks(&target)) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  bool exists = stat(target.c_str(), &status) == 0;
  // A file the user may not write stays as it is, as an open for writing
  // would refuse it.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  if (!WriteAndRename(target, bytes, static_cast<size_t>(length), exists ? &status : nullptr,
                      flushToDisk, failure)) {
    return false;
  }
  // The new file is in place: a directory that cannot be synced only means
  // the rename may not yet be on disk.
  if (flushToDisk && !SyncDirectory(target)) {
    std::fprintf(ReportStream(), "%s: warning: the directory of %s could not be synced: %s\n",
                 program_invocation_short_name, fileName, std::strerror(errno));
  }
  return true;
}

bool ReplaceWholeFile(const char* fileName, const void* buffer, int32_t length, bool flushToDisk,
                      std::string* reason) {
  Failure failure{};
  if (Replace(fileName, static_cast<const uint8_t*>(buffer), length, flushToDisk, &failure)) {
    return true;
  }
  *reason = ReasonOf(failure);
  return false;
}

// The source under a new temporary name beside the copy, renamed over it.
// Both names may already lead to the one file (an earlier copy kept as a
// link), when rename leaves the temporary name: it is removed all the same.
static bool LinkAndRename(const char* source, const std::string& copyName, Failure* failure) {
  std::string temporary;
  if (MakeTemporary(copyName, &temporary, [source](const char* path) {
        return linkat(AT_FDCWD, source, AT_FDCWD, path, AT_SYMLINK_FOLLOW);
      }) != 0) {
    return false;
  }
  bool renamed = rename(temporary.c_str(), copyName.c_str()) == 0;
  int error = errno;
  unlink(temporary.c_str());
  ForgetUnfinished();
  if (!renamed) *failure = {FailedStep::kWrite, error};
  return renamed;
}

// The source's bytes as they are now, into a new file of its mode.
static bool CopyAndRename(const char* source, const std::string& copyName, bool flushToDisk,
                          Failure* failure) {
  InputFile file = OpenInputFile(source, InputKinds::kRegularFiles);
  if (file.handle < 0) {
    *failure = {FailedStep::kOpen, file.error, RefusalReason(file)};
    return false;
  }
  int handle = file.handle;
  std::string bytes;
  char piece[kPieceBytes];
  ssize_t got;
  while ((got = read(handle, piece, sizeof piece)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) bytes.append(piece, static_cast<size_t>(got));
  }
  int error = errno;
  close(handle);
  if (got < 0) {
    *failure = {FailedStep::kWrite, error};
    return false;
  }
  return WriteAndRename(copyName, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                        &file.status, flushToDisk, failure);
}

bool KeepWholeCopy(const char* source, const char* copyName, bool flushToDisk,
                   std::string* reason) {
  Failure failure{FailedStep::kWrite, 0};
  bool kept = LinkAndRename(source, copyName, &failure);
  // Where no link can be made (another file system, one without links, a
  // file the user may not link), a copy.
  if (!kept && failure.error == 0) kept = CopyAndRename(source, copyName, flushToDisk, &failure);
  if (!kept) *reason = ReasonOf(failure);
  return kept;
}

bool KeepBackup(const char* fileName, bool flushToDisk, std::string* reason) {
  struct stat status;
  if (stat(fileName, &status) == 0 ? !S_ISREG(status.st_mode) : errno == ENOENT) return true;
  std::string backup = NameBeside(fileName, ".bak");
  if (KeepWholeCopy(fileName, backup.c_str(), flushToDisk, reason)) return true;
  *reason = "cannot keep " + backup + ": " + *reason;
  return false;
}

// Compared piece by piece, so that a large file is never held whole.
bool FileHolds(const char* fileName, const void* bytes, int32_t length) {
  InputFile file = OpenInputFile(fileName, InputKinds::kRegularFiles);
  if (file.handle < 0) return false;
  int handle = file.handle;
  bool same = file.status.st_size == length;
  const auto* next = static_cast<const uint8_t*>(bytes);
  char piece[kPieceBytes];
  for (off_t left = length; same && left > 0;) {
    ssize_t got = read(handle, piece, static_cast<size_t>(std::min<off_t>(left, sizeof piece)));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && std::memcmp(piece, next, static_cast<size_t>(got)) == 0;
    if (same) {
      next += got;
      left -= got;
    }
  }
  close(handle);
  return same;
}

// The bytes reach the file whole or the program ends: "Error opening" when
// the file cannot be made, "File write failure" when the bytes cannot be
// written, with the file and the system's reason on standard error.
void SaveWholeFile(const char* fileName, const void* buffer, int32_t length) {
  Failure failure{};
  if (Replace(fileName, static_cast<const uint8_t*>(buffer), length, false, &failure)) return;
  const char* reason = ReasonOf(failure);
  if (failure.step == FailedStep::kOpen) FatalError("Error opening %s: %s", fileName, reason);
  ReportFileFailure(fileName, reason);
  FatalError("File write failure");
}
