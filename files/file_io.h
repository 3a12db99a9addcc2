// Opening files and moving exact byte counts, "-" for standard input or
// output; any shortfall ends the program through FatalError.
#pragma once

#include <cstdint>
#include <vector>

#include "files/open_file.h"

// One line on ReportStream (standard error), "tool: file: reason", beside a
// message of FatalError that names neither.
void ReportFileFailure(const char* fileName, const char* reason);
// Whether the two names lead to one file (same device and inode); "-" is
// standard input, so an output "-" is never asked about.
bool SameFile(const char* first, const char* second);

// "-" on a command line: standard input as an input, standard output as an
// output.
bool IsStandardStream(const char* fileName);
// The name messages give an input: "standard input" for "-".
const char* InputName(const char* fileName);

int OpenForRead(const char* fileName);
int OpenForWrite(const char* fileName);
void ReadExact(int handle, void* buffer, int32_t count);
void WriteExact(int handle, const void* buffer, int32_t count);

// A regular file opened to read (OpenInputFile); anything else, or a file
// that cannot be opened, ends the program with "Error opening".
InputFile OpenRegularInput(const char* fileName);
// The line "<name> is empty" on standard error, beside a message that does
// not say so.
void ReportEmptyFile(const char* name);
// How an empty input ends the program: with "<name> is empty" alone, or
// as loading a whole file always ended on one, "Malloc failure for 0
// bytes", that line on standard error first.
enum class EmptyInput { kNamed, kMallocFailure };
// A length beyond a signed 32-bit byte count, which no file read whole may
// have, ends the program with "Malloc failure for N bytes" and the reason
// on standard error.
void RefuseBeyondByteCount(const char* fileName, off_t length);
// The bytes of a regular file that OpenInputFile opened, read whole; the
// handle is closed. An empty one ends as EmptyInput::kMallocFailure says.
std::vector<uint8_t> LoadOpenedFile(const char* fileName, const InputFile& input);
// A regular file read whole: OpenRegularInput, then LoadOpenedFile.
std::vector<uint8_t> LoadWholeFile(const char* fileName);
// The most bytes read from standard input.
constexpr int32_t kMostStandardInput = 64 << 20;
// An input read whole: standard input for "-" (refused beyond
// kMostStandardInput bytes), else the file by LoadWholeFile; an empty one
// ends the program as the EmptyInput given says.
std::vector<uint8_t> LoadInputFile(const char* fileName, EmptyInput empty);
