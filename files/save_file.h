// Saving a whole file, or a whole copy of one, so that the target is either
// as it was or wholly new; and the names of the files made beside it.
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
// Makes copyName hold the file source as it is now, whole, in place of any
// earlier copyName: a hard link where one can be made, else a copy with the
// source's permission bits (synced with flushToDisk), either one under a
// temporary name beside copyName renamed over it; only a regular file is
// copied ("Not a regular file" else). A symbolic link as the source is
// followed, one as copyName replaced. On failure copyName is as it was, no
// temporary file is left and *reason holds the system's reason.
bool KeepWholeCopy(const char* source, const char* copyName, bool flushToDisk,
                   std::string* reason);
// Before a file is replaced, keeps it as it is now as "<file>.bak" beside it
// (NameBeside), a whole copy as KeepWholeCopy makes one. An earlier
// "<file>.bak" that is not a regular file holding the same bytes moves back
// to "<file>.bak.1" first, that one to ".bak.2", and so on up to ".bak.8":
// nine generations, the oldest dropped, and a gap stops the moves there.
// One that holds the file's bytes already keeps it, and nothing moves. With
// no file, or one that is not a regular file (a device is written
// directly), there is nothing to keep. The copy is made first, then each
// generation renamed, then the copy renamed into place: no step loses a
// generation other than the oldest, and a failure says which step failed
// ("cannot keep <backup>: ...", "cannot move <one> to <other>: ...") in
// *reason; a directory in the way is refused before anything moves.
bool KeepBackup(const char* fileName, bool flushToDisk, std::string* reason);
// Whether the file is a regular file that holds exactly these bytes.
bool FileHolds(const char* fileName, const void* bytes, int32_t length);
// The most bytes a file name (the part after the last "/") may have.
constexpr size_t kMaxFileName = 255;
// The name of a file beside path: path with the ending after it, its file
// name cut before the ending where the whole would pass kMaxFileName.
std::string NameBeside(const std::string& path, const std::string& ending);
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
