// Opening files and moving exact byte counts; any shortfall ends the program
// through FatalError.
#pragma once

#include <cstdint>

// One line on standard error, "tool: file: reason", beside a message of
// FatalError that names neither.
void ReportFileFailure(const char* fileName, const char* reason);
// Whether the two names lead to one file (same device and inode).
bool SameFile(const char* first, const char* second);

int OpenForRead(const char* fileName);
int OpenForWrite(const char* fileName);
void ReadExact(int handle, void* buffer, int32_t count);
void WriteExact(int handle, const void* buffer, int32_t count);

// A regular file read whole; anything else is refused.
int32_t LoadWholeFile(const char* fileName, uint8_t** buffer);
