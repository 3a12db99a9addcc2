// Saving a whole file: the new bytes go to a temporary file beside the
// target, which is renamed over it only once every byte is out, so a full
// disk, a signal or a second run at the same time never leaves a file that
// is part old and part new. A whole copy of a file (a backup) is put in
// place the same way, and the backups of a file go back nine generations.
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "files/file_io.h"
#include "files/open_file.h"
#include "files/save_file.h"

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

// ------------------------------------------------ temporary files in progress

// The temporary files made and not yet renamed or removed, for
// RemoveUnfinishedTemporary: fixed buffers that a signal handler can read (a
// longer name could not have been opened). A save holds at most three at
// once (two new files and a backup); the other slots serve saves on other
// threads.
static constexpr int kMostUnfinished = 8;
enum SlotState { kFree, kTaken, kMade };
struct Unfinished {
  std::atomic<int> state{kFree};
  char name[PATH_MAX];
};
static Unfinished unfinished[kMostUnfinished];

// The steps that no end may come into (making a temporary file and noting
// it, renaming a save's new files into place) under way on any thread, and
// whether the process has begun to end, after which none starts.
static std::atomic<int> stepsUnderWay{0};
static std::atomic<bool> ending{false};

// Begins such a step: on this thread every signal waits until EndStep, and
// an end on another thread waits for the step. False (errno EINTR) once the
// process has begun to end: the step is not taken, and EndStep still follows.
static bool BeginStep(sigset_t* before) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, before);
  stepsUnderWay++;
  if (!ending.load()) return true;
  errno = EINTR;
  return false;
}

static void EndStep(const sigset_t& before) {
  int error = errno;
  stepsUnderWay--;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
}

// A slot of its own for a name about to be made, or -1.
static int TakeSlot() {
  for (int slot = 0; slot < kMostUnfinished; slot++) {
    int free = kFree;
    if (unfinished[slot].state.compare_exchange_strong(free, kTaken)) return slot;
  }
  return -1;
}

// The temporary file is renamed or removed: an end has nothing to remove.
// An end that took the slot to remove the name frees it itself.
static void Forget(int slot) {
  int made = kMade;
  unfinished[slot].state.compare_exchange_strong(made, kFree);
}

static void Discard(const std::string& temporary, int slot) {
  unlink(temporary.c_str());
  Forget(slot);
}

void RemoveUnfinishedTemporary() {
  while (stepsUnderWay.load() > 0) {
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  for (Unfinished& slot : unfinished) {
    int made = kMade;
    if (!slot.state.compare_exchange_strong(made, kTaken)) continue;
    unlink(slot.name);
    slot.state.store(kFree);
  }
}

void EndUnfinishedSaves() {
  ending.store(true);
  RemoveUnfinishedTemporary();
}

// Makes a file of a name no one else has beside the target through make
// (which gives -1 with errno EEXIST when the name is taken), noted as
// unfinished in *slot in the same step, so that no end finds it made and
// not noted.
template <typename Make>
static int MakeTemporary(const std::string& target, std::string* name, int* slot, Make make) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string prefix = TemporaryPrefix(target);
  if (prefix.size() + 6 >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int attempt = 0; attempt < 100; attempt++) {
    uint64_t random;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return -1;
    *name = prefix;
    for (int i = 0; i < 6; i++, random /= 62) *name += kLetters[random % 62];
    int made = -1;
    sigset_t before;
    if (BeginStep(&before)) {
      *slot = TakeSlot();
      if (*slot < 0) {
        errno = EMFILE;
      } else {
        std::memcpy(unfinished[*slot].name, name->c_str(), name->size() + 1);
        made = make(name->c_str());
        unfinished[*slot].state.store(made >= 0 ? kMade : kFree);
      }
    }
    EndStep(before);
    if (made >= 0 || errno != EEXIST) return made;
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

// Exactly length bytes, going on after short reads and signals; false at an
// error or the end of the file before them.
static bool ReadAll(int handle, char* bytes, size_t length) {
  while (length > 0) {
    ssize_t got = read(handle, bytes, length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    length -= static_cast<size_t>(got);
  }
  return true;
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

// The bytes into a new temporary file beside the target, written whole and
// closed, not yet renamed. The file takes the owner (where the system allows
// it) and the mode of like, when given. On failure no file is left.
static bool WriteTemporary(const std::string& target, const uint8_t* bytes, size_t length,
                           const struct stat* like, bool flushToDisk, std::string* temporary,
                           int* slot, Failure* failure) {
  int handle = MakeTemporary(target, temporary, slot, [](const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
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
  if (!done) {
    Discard(*temporary, *slot);
    *failure = {FailedStep::kWrite, error};
  }
  return done;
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

// ----------------------------------------------------------- whole copies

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
