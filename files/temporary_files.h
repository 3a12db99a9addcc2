// Temporary files beside a file being saved, and what the savers of this
// folder share to make, note and remove them.
#pragma once

#include <sys/stat.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The start of the names of temporary files beside target: its directory,
// ".", its name cut so that the whole stays within a file name's 255 bytes
// with an ending of up to 12 bytes, and ".".
std::string TemporaryPrefix(const std::string& target);
// Removes the temporary files of the saves in progress, if any: for an end
// that comes in the middle of one. A temporary file is made and noted in one
// step that no signal on its thread comes into; an end on another thread
// waits until such a step is done. Safe in a signal handler.
void RemoveUnfinishedTemporary();
// RemoveUnfinishedTemporary for an end of the process: from then on no save
// makes a temporary file or puts its files in place, so that none begun on
// another thread while the process ends is left. Safe in a signal handler.
void EndUnfinishedSaves();
// Writes every byte to an open file, going on after short writes and
// signals; false with errno set (ENOSPC for a write of nothing) on failure.
// Safe in a signal handler.
bool WriteAll(int handle, const void* bytes, size_t length);

// ---- for the savers of this folder

// The most bytes moved by one read or write.
constexpr size_t kPieceBytes = 32768;

// The step that failed, for the messages of SaveWholeFile.
enum class FailedStep { kOpen, kWrite };

// The system's error, or where its text would mislead, one of the save's own.
struct Failure {
  FailedStep step;
  int error;
  const char* reason = nullptr;
};
const char* ReasonOf(const Failure& failure);

// The directory part of a path, with its last "/"; "" for none.
std::string DirectoryOf(const std::string& path);

// Begins a step that no end may come into: on this thread every signal
// waits until EndStep, and an end on another thread waits for the step.
// False (errno EINTR) once the process has begun to end: the step is not
// taken, and EndStep still follows.
bool BeginStep(sigset_t* before);
void EndStep(const sigset_t& before);

// Makes a file of a name no one else has beside the target through make
// (which gives -1 with errno EEXIST when the name is taken), noted as
// unfinished in *slot in the same step, so that no end finds it made and
// not noted. The handle make gave, or -1.
int MakeTemporary(const std::string& target, std::string* name, int* slot,
                  const std::function<int(const char*)>& make);
// The temporary file of the slot is renamed or removed: an end has nothing
// to remove.
void Forget(int slot);
// Removes the temporary file and forgets it.
void Discard(const std::string& temporary, int slot);
// The bytes into a new temporary file beside the target, written whole and
// closed, not yet renamed. The file takes the owner (where the system allows
// it) and the mode of like, when given. On failure no file is left.
bool WriteTemporary(const std::string& target, const uint8_t* bytes, size_t length,
                    const struct stat* like, bool flushToDisk, std::string* temporary, int* slot,
                    Failure* failure);

// Exactly length bytes, going on after short reads and signals; false at an
// error or the end of the file before them.
bool ReadAll(int handle, char* bytes, size_t length);
// Syncs the directory the target is in.
bool SyncDirectory(const std::string& target);
