// Temporary files beside a file being saved: made under a name no one
// else has, noted so that an end in the middle of a save removes them, and
// written whole; and the steps of a save that no end may come into.
#include "files/temporary_files.h"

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
#include <cstring>

#include "files/save_file.h"

// Temporary files are named ".<target name>.<6 letters>", and the target's
// name is cut so that the whole stays within a file name's 255 bytes.
static constexpr size_t kMaxNameInTemporary = 240;

const char* ReasonOf(const Failure& failure) {
  return failure.reason ? failure.reason : std::strerror(failure.error);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryPrefix(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return DirectoryOf(target) + "." + base.substr(0, kMaxNameInTemporary) + ".";
}

// The temporary files made and not yet renamed or removed, for
// RemoveUnfinishedTemporary: fixed buffers that a signal handler can read (a
// longer name could not have been opened). A save holds one for each of its
// new files and one for a backup at once; the other slots serve saves on
// other threads. The states lie apart from the names, so that a look for a
// free slot or a made one touches the states alone.
static constexpr int kMostUnfinished = kMostSavedAtOnce + 8;
enum SlotState { kFree, kTaken, kMade };
static std::atomic<int> slotStates[kMostUnfinished];
static char slotNames[kMostUnfinished][PATH_MAX];

// The steps that no end may come into (making a temporary file and noting
// it, renaming a save's new files into place) under way on any thread, and
// whether the process has begun to end, after which none starts.
static std::atomic<int> stepsUnderWay{0};
static std::atomic<bool> ending{false};

// Begins such a step: on this thread every signal waits until EndStep, and
// an end on another thread waits for the step. False (errno EINTR) once the
// process has begun to end: the step is not taken, and EndStep still follows.
bool BeginStep(sigset_t* before) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, before);
  stepsUnderWay++;
  if (!ending.load()) return true;
  errno = EINTR;
  return false;
}

void EndStep(const sigset_t& before) {
  int error = errno;
  stepsUnderWay--;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
}

// A slot of its own for a name about to be made, or -1.
static int TakeSlot() {
  for (int slot = 0; slot < kMostUnfinished; slot++) {
    int free = kFree;
    if (slotStates[slot].compare_exchange_strong(free, kTaken)) return slot;
  }
  return -1;
}

// The temporary file is renamed or removed: an end has nothing to remove.
// An end that took the slot to remove the name frees it itself.
void Forget(int slot) {
  int made = kMade;
  slotStates[slot].compare_exchange_strong(made, kFree);
}

void Discard(const std::string& temporary, int slot) {
  unlink(temporary.c_str());
  Forget(slot);
}

void RemoveUnfinishedTemporary() {
  while (stepsUnderWay.load() > 0) {
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  for (int slot = 0; slot < kMostUnfinished; slot++) {
    int made = kMade;
    if (!slotStates[slot].compare_exchange_strong(made, kTaken)) continue;
    unlink(slotNames[slot]);
    slotStates[slot].store(kFree);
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
int MakeTemporary(const std::string& target, std::string* name, int* slot,
                  const std::function<int(const char*)>& make) {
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
        std::memcpy(slotNames[*slot], name->c_str(), name->size() + 1);
        made = make(name->c_str());
        slotStates[*slot].store(made >= 0 ? kMade : kFree);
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
bool ReadAll(int handle, char* bytes, size_t length) {
  while (length > 0) {
    ssize_t got = read(handle, bytes, length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    length -= static_cast<size_t>(got);
  }
  return true;
}

bool SyncDirectory(const std::string& target) {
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
bool WriteTemporary(const std::string& target, const uint8_t* bytes, size_t length,
                    const struct stat* like, bool flushToDisk, std::string* temporary, int* slot,
                    Failure* failure) {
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
