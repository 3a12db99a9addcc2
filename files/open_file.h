// Opening a file to read without waiting for it: the kind of file is judged
// by the handle the open gives, so a name that changes between a look and
// the open cannot hold a reader on a FIFO that no one writes.
#pragma once

#include <sys/stat.h>

// What a reader takes: regular files, or also character devices that read
// as one (/dev/null, /dev/zero).
enum class InputKinds { kRegularFiles, kRegularFilesAndDevices };

// An input opened by OpenInputFile, or the reason it was not.
struct InputFile {
  int handle;          // open for reading, blocking, closed on exec; -1 when refused
  int error;           // the system's reason when the open failed, else 0
  bool otherKind;      // a file of a kind not accepted, also one the open failed on
  struct stat status;  // the open file's
};

// Opens without waiting (a FIFO with no writer opens at once), then takes
// the file only if fstat finds it of an accepted kind; reads on the handle
// then wait as usual.
InputFile OpenInputFile(const char* fileName, InputKinds accepted);
// Why a file was refused, for its message: "Not a regular file" for one of
// another kind, else the system's reason.
const char* RefusalReason(const InputFile& file);
