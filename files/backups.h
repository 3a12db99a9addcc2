// Backups of a file before a save replaces it: whole copies, kept nine
// generations back, and the names beside a file they take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
