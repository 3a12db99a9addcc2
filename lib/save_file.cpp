// Saving a whole file: the new bytes go to a temporary file beside the
// target, which is renamed over it only once every byte is out, so a full
// disk, a signal or a second run at the same time never leaves a file that
// is part old and part new.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "lib/support.h"

// Temporary files are named ".<target name>.<6 letters>", and the target's
// name is cut so that the whole stays within a file name's 255 bytes.
static constexpr size_t kMaxNameInTemporary = 240;
static constexpr int kMaxLinkHops = 40;
static constexpr size_t kPieceBytes = 32768;

// The step that failed, for the messages of SaveWholeFile.
enum class FailedStep { kOpen, kWrite };

struct Failure {
  FailedStep step;
  int error;
};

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

// Creates a file of a name no one else has, beside the target. The mode is
// the one open gives a new file, so the umask and default ACLs apply.
static int CreateTemporary(const std::string& target, std::string* name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  size_t slash = target.rfind('/');
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string prefix = DirectoryOf(target) + "." + base.substr(0, kMaxNameInTemporary) + ".";
  for (int attempt = 0; attempt < 100; attempt++) {
    uint64_t random;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return -1;
    *name = prefix;
    for (int i = 0; i < 6; i++, random /= 62) *name += kLetters[random % 62];
    int handle = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0 || errno != EEXIST) return handle;
  }
  return -1;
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
static bool WriteDirectly(const char* fileName, const uint8_t* bytes, int32_t length,
                          Failure* failure) {
  int handle = open(fileName, O_RDWR | O_CLOEXEC);
  if (handle < 0) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  bool written = WriteAll(handle, bytes, length);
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

static bool Replace(const char* fileName, const uint8_t* bytes, int32_t length, bool flushToDisk,
                    Failure* failure) {
  struct stat status;
  if (stat(fileName, &status) == 0 && !S_ISREG(status.st_mode)) {
    return WriteDirectly(fileName, bytes, length, failure);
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
  std::string temporary;
  int handle = CreateTemporary(target, &temporary);
  if (handle < 0) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  bool done = true;
  if (exists) {
    // Owner and group are kept where the system allows it; the mode always.
    [[maybe_unused]] int ownerKept = fchown(handle, status.st_uid, status.st_gid);
    done = fchmod(handle, status.st_mode & 07777) == 0;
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
    return false;
  }
  if (flushToDisk && !SyncDirectory(target)) {
    *failure = {FailedStep::kWrite, errno};
    return false;
  }
  return true;
}

bool ReplaceWholeFile(const char* fileName, const void* buffer, int32_t length, bool flushToDisk,
                      std::string* reason) {
  Failure failure{};
  if (Replace(fileName, static_cast<const uint8_t*>(buffer), length, flushToDisk, &failure)) {
    return true;
  }
  *reason = std::strerror(failure.error);
  return false;
}

// The bytes reach the file whole or the program ends: "Error opening" when
// the file cannot be made, "File write failure" when the bytes cannot be
// written, with the file and the system's reason on standard error.
void SaveWholeFile(const char* fileName, const void* buffer, int32_t length) {
  Failure failure{};
  if (Replace(fileName, static_cast<const uint8_t*>(buffer), length, false, &failure)) return;
  const char* reason = std::strerror(failure.error);
  if (failure.step == FailedStep::kOpen) FatalError("Error opening %s: %s", fileName, reason);
  ReportFileFailure(fileName, reason);
  FatalError("File write failure");
}
