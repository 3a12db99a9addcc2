// Saving a whole file: the new bytes go to a temporary file beside the
// target, which is renamed over it only once every byte is out, so a full
// disk, a signal or a second run at the same time never leaves a file that
// is part old and part new; several files are put in place in one step,
// each one's backup kept first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "files/backups.h"
#include "files/file_io.h"
#include "files/open_file.h"
#include "files/save_file.h"
#include "files/temporary_files.h"

static constexpr int kMaxLinkHops = 40;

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

// A device, FIFO or terminal is written directly: it has nothing to keep.
// It is opened for writing alone, so that a FIFO whose reader goes away
// fails the write (EPIPE), and without waiting, so that a FIFO no process
// reads fails at once instead of hanging.
static bool WriteDirectly(const char* fileName, bool fifo, const uint8_t* bytes, size_t length,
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

// ------------------------------------------------------------- new files

// A file's new bytes on their way: written whole under a temporary name
// beside the file its links end at, or, for a file that exists and is not a
// regular file, to be written directly.
struct NewFile {
  const char* fileName;
  const uint8_t* bytes;
  size_t length;
  std::string target = {};     // the file the links end at
  std::string temporary = {};  // "": written directly
  int slot = -1;
  bool fifo = false;
  bool replaced = false;
};

static bool Prepare(NewFile* file, bool flushToDisk, Failure* failure) {
  struct stat status;
  if (stat(file->fileName, &status) == 0 && !S_ISREG(status.st_mode)) {
    file->fifo = S_ISFIFO(status.st_mode);
    return true;
  }
  file->target = file->fileName;
  if (!FollowLinks(&file->target)) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  bool exists = stat(file->target.c_str(), &status) == 0;
  // A file the user may not write stays as it is, as an open for writing
  // would refuse it.
  if (exists && faccessat(AT_FDCWD, file->target.c_str(), W_OK, AT_EACCESS) != 0) {
    *failure = {FailedStep::kOpen, errno};
    return false;
  }
  return WriteTemporary(file->target, file->bytes, file->length, exists ? &status : nullptr,
                        flushToDisk, &file->temporary, &file->slot, failure);
}

static void DiscardAll(const std::vector<NewFile>& files) {
  for (const NewFile& file : files) {
    if (!file.temporary.empty() && !file.replaced) Discard(file.temporary, file.slot);
  }
}

// Renames every new file over its target in one step that no end comes
// into, so that an end finds all of them in place or none; then writes
// those to be written directly. The one that failed, or nullptr; the
// temporary files left are removed.
static const NewFile* PutInPlace(std::vector<NewFile>* files, bool flushToDisk, Failure* failure) {
  const NewFile* failed = nullptr;
  sigset_t before;
  if (!BeginStep(&before)) {
    *failure = {FailedStep::kWrite, errno};
    failed = &files->front();
  }
  for (NewFile& file : *files) {
    if (failed || file.temporary.empty()) continue;
    if (rename(file.temporary.c_str(), file.target.c_str()) != 0) {
      *failure = {FailedStep::kWrite, errno};
      failed = &file;
      continue;
    }
    file.replaced = true;
    Forget(file.slot);
  }
  DiscardAll(*files);
  EndStep(before);
  for (NewFile& file : *files) {
    if (failed) break;
    if (file.temporary.empty()) {
      file.replaced = WriteDirectly(file.fileName, file.fifo, file.bytes, file.length, failure);
      if (!file.replaced) failed = &file;
    } else if (flushToDisk && !SyncDirectory(file.target)) {
      // The new file is in place: a directory that cannot be synced only
      // means the rename may not yet be on disk.
      std::fprintf(ReportStream(), "%s: warning: the directory of %s could not be synced: %s\n",
                   program_invocation_short_name, file.fileName, std::strerror(errno));
    }
  }
  return failed;
}

bool ReplaceWholeFile(const char* fileName, const void* buffer, int32_t length, bool flushToDisk,
                      std::string* reason) {
  std::vector<NewFile> files = {
      {fileName, static_cast<const uint8_t*>(buffer), static_cast<size_t>(length)}};
  Failure failure{};
  if (Prepare(&files[0], flushToDisk, &failure) && !PutInPlace(&files, flushToDisk, &failure)) {
    return true;
  }
  *reason = ReasonOf(failure);
  return false;
}

// "a", "a and b", "a, b and c".
static std::string Listed(const std::vector<const char*>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); i++) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  return list;
}

// What became of the files of a save of several that failed: "nothing was
// replaced: a and b are as they were", or "a was replaced, b is as it was".
static std::string Outcome(const std::vector<NewFile>& files) {
  std::vector<const char*> replaced, kept;
  for (const NewFile& file : files) (file.replaced ? replaced : kept).push_back(file.fileName);
  const std::string rest = Listed(kept) + (kept.size() > 1 ? " are as they were" : " is as it was");
  if (replaced.empty()) return "nothing was replaced: " + rest;
  return Listed(replaced) + (replaced.size() > 1 ? " were" : " was") + " replaced, " + rest;
}

// Ends the program for a save that failed at fileName: "Error opening" when
// the file cannot be made, "File write failure" when the bytes cannot be
// written, with the file and the system's reason on standard error; and,
// for several files, what became of them.
[[noreturn]] static void FailSave(const char* fileName, const Failure& failure,
                                  const std::vector<NewFile>& files) {
  const char* reason = ReasonOf(failure);
  if (failure.step == FailedStep::kWrite) ReportFileFailure(fileName, reason);
  if (files.size() > 1) {
    std::fprintf(ReportStream(), "%s: %s\n", program_invocation_short_name, Outcome(files).c_str());
  }
  if (failure.step == FailedStep::kOpen) FatalError("Error opening %s: %s", fileName, reason);
  FatalError("File write failure");
}

// Every new file written whole, then, with keepBackups, the backup of every
// file that holds other bytes kept, then all of them put in place.
static void Save(const std::vector<FileBytes>& saved, bool keepBackups) {
  std::vector<NewFile> files;
  for (const FileBytes& file : saved) {
    files.push_back(
        {file.name, static_cast<const uint8_t*>(file.bytes), static_cast<size_t>(file.length)});
  }
  Failure failure{};
  for (NewFile& file : files) {
    if (Prepare(&file, false, &failure)) continue;
    DiscardAll(files);
    FailSave(file.fileName, failure, files);
  }
  for (const FileBytes& file : saved) {
    std::string reason;
    if (!keepBackups || FileHolds(file.name, file.bytes, file.length) ||
        KeepBackup(file.name, false, &reason)) {
      continue;
    }
    DiscardAll(files);
    if (files.size() > 1) {
      std::fprintf(ReportStream(), "%s: %s\n", program_invocation_short_name, Outcome(files).c_str());
    }
    FatalError("Cannot replace %s: %s", file.name, reason.c_str());
  }
  const NewFile* failed = PutInPlace(&files, false, &failure);
  if (failed) FailSave(failed->fileName, failure, files);
}

void SaveWholeFile(const char* fileName, const void* buffer, int32_t length) {
  Save({{fileName, buffer, length}}, false);
}

void SaveKeepingBackups(const std::vector<FileBytes>& files) { Save(files, true); }

void SaveOutputFile(const char* fileName, const void* buffer, int32_t length) {
  if (!IsStandardStream(fileName)) return SaveKeepingBackups({{fileName, buffer, length}});
  if (!WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(length))) {
    ReportFileFailure("standard output", std::strerror(errno));
    FatalError("File write failure");
  }
}
