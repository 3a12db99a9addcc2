// Saving a whole file, or several at once, so that each target is either
// as it was or wholly new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces the file whole as ReplaceWholeFile does, or ends the program:
// "Error opening <name>: <reason>" when its new file cannot be made, "File
// write failure" when the bytes cannot be written, with the file and the
// reason on standard error.
void SaveWholeFile(const char* fileName, const void* buffer, int32_t length);
// A file to save and its new bytes.
struct FileBytes {
  const char* name;
  const void* bytes;
  int32_t length;
};
// Saves the files as SaveWholeFile does, keeping each one that holds other
// bytes than its new ones first (KeepBackup). Every new file is written
// whole under its temporary name before any backup is kept or any file
// replaced, and then all are renamed into place in one step that no end
// signal comes into. So a failure before that (a full disk, a backup that
// cannot be kept: "Cannot replace <name>: <reason>") replaces nothing, and
// for several files a line on standard error says so ("nothing was
// replaced: a and b are as they were"), or what was replaced when a rename
// failed. Ends the program on failure.
// At most kMostSavedAtOnce files are saved in one call.
constexpr size_t kMostSavedAtOnce = 1024;
void SaveKeepingBackups(const std::vector<FileBytes>& files);
// An output written whole: standard output for "-", else the file by
// SaveKeepingBackups. Bytes that do not all reach standard output end the
// program with "File write failure" and the reason on standard error; a
// reader that went away is such a failure where SIGPIPE is ignored, as the
// batch tools ignore it.
void SaveOutputFile(const char* fileName, const void* buffer, int32_t length);

// Replaces the file with the bytes, whole or not at all: they go to a new
// file beside it (".name.XXXXXX", next to the file a symbolic link ends at,
// so the link stays a link), which takes the old file's permission bits, or
// those open(name, ..., 0666) gives under the umask, and is renamed over the
// file once every byte is written and it is closed. A file the user may not
// write is refused. A target that exists and is not a regular file (a
// device, a FIFO, a terminal) is written directly, opened for writing alone
// and without waiting: a FIFO no process reads fails at once, and one whose
// reader goes away fails the write (EPIPE, where SIGPIPE is ignored).
// flushToDisk also syncs the new file before the rename and its directory
// after it, so the bytes are on disk under the name when it returns.
// Once renamed the file is saved: a directory that cannot be synced then
// gets a warning on standard error. On failure the target is as it was, no
// temporary file is left, *reason holds the reason (the system's strerror
// text, or one of the save's own where that would mislead) and the result
// is false.
bool ReplaceWholeFile(const char* fileName, const void* buffer, int32_t length, bool flushToDisk,
                      std::string* reason);
