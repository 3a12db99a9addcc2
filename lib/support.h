// The support routines every tool rests on. None of them hands an error
// back: each does its whole job or ends the program through FatalError.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// 256 entries of red, green, blue, 8 bits each.
constexpr int kPaletteBytes = 768;

// Leaves mode 0x13 if it is on, prints the message and a line break to
// standard output, and ends the program with status 1.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A routine FatalError runs once before anything else, for a tool that must
// release what it holds (nullptr: none).
void SetFatalCleanup(void (*cleanup)());

// One line on standard error, "tool: file: reason", beside a message of
// FatalError that names neither.
void ReportFileFailure(const char* fileName, const char* reason);
// Whether the two names lead to one file (same device and inode).
bool SameFile(const char* first, const char* second);

int OpenForRead(const char* fileName);
int OpenForWrite(const char* fileName);
void ReadExact(int handle, void* buffer, int32_t count);
void WriteExact(int handle, const void* buffer, int32_t count);

// A zero-filled block of count bytes; a count of 0 is refused like a failure.
void* AllocOrDie(uint32_t count);

// Gives back blocks of AllocOrDie when a holder goes out of scope.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
using OwnedBytes = std::unique_ptr<uint8_t[], FreeDeleter>;

// A regular file read whole; anything else is refused.
int32_t LoadWholeFile(const char* fileName, uint8_t** buffer);
// Replaces the file whole through ReplaceWholeFile, or ends the program.
void SaveWholeFile(const char* fileName, const void* buffer, int32_t length);

// Replaces the file with the bytes, whole or not at all: they go to a new
// file beside it (".name.XXXXXX", next to the file a symbolic link ends at,
// so the link stays a link), which takes the old file's permission bits, or
// those open(name, ..., 0666) gives under the umask, and is renamed over the
// file once every byte is written and it is closed. A file the user may not
// write is refused. A target that exists and is not a regular file (a
// device, a FIFO, a terminal) is written directly.
// flushToDisk also syncs the new file before the rename and its directory
// after it, so the bytes are on disk under the name when it returns.
// Once renamed the file is saved: a directory that cannot be synced then
// gets a warning on standard error. On failure the target is as it was, no
// temporary file is left, *reason holds the system's reason (strerror text)
// and the result is false.
bool ReplaceWholeFile(const char* fileName, const void* buffer, int32_t length, bool flushToDisk,
                      std::string* reason);
// Makes copyName hold the file source as it is now, whole, in place of any
// earlier copyName: a hard link where one can be made, else a copy with the
// source's permission bits (synced with flushToDisk), either one under a
// temporary name beside copyName renamed over it. A symbolic link as the
// source is followed, one as copyName replaced. On failure copyName is as it
// was, no temporary file is left and *reason holds the system's reason.
bool KeepWholeCopy(const char* source, const char* copyName, bool flushToDisk,
                   std::string* reason);
// The most bytes a file name (the part after the last "/") may have.
constexpr size_t kMaxFileName = 255;
// The name of a file beside path: path with the ending after it, its file
// name cut before the ending where the whole would pass kMaxFileName.
std::string NameBeside(const std::string& path, const std::string& ending);
// The start of the names of temporary files beside target: its directory,
// ".", its name cut so that the whole stays within a file name's 255 bytes
// with an ending of up to 12 bytes, and ".".
std::string TemporaryPrefix(const std::string& target);
// Removes the temporary file of a ReplaceWholeFile or KeepWholeCopy in
// progress, if any: for an end that comes in the middle of one. Safe in a
// signal handler.
void RemoveUnfinishedTemporary();
// Writes every byte to an open file, going on after short writes and
// signals; false with errno set (ENOSPC for a write of nothing) on failure.
// Safe in a signal handler.
bool WriteAll(int handle, const void* bytes, size_t length);

// Byte order: a field loaded from a file as it lies in memory, converted to
// its value. The exchange is its own inverse, so it also turns values into
// file order.
constexpr uint16_t SwapShort(uint16_t value) {
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}
constexpr uint32_t SwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

constexpr uint16_t ShortFromBig(uint16_t value) {
  return kLittleEndianHost ? SwapShort(value) : value;
}
constexpr uint32_t LongFromBig(uint32_t value) {
  return kLittleEndianHost ? SwapLong(value) : value;
}
constexpr uint16_t ShortFromLittle(uint16_t value) {
  return kLittleEndianHost ? value : SwapShort(value);
}
constexpr uint32_t LongFromLittle(uint32_t value) {
  return kLittleEndianHost ? value : SwapLong(value);
}

// The VGA: palettes in and out of the DAC, and the two video modes.
void WriteVgaPalette(const uint8_t* palette);
void ReadVgaPalette(uint8_t* palette);
void EnterGraphicsMode();
void EnterTextMode();
