// DOS file names: backslash the only separator, a dot before the
// extension, bases of at most 8 characters.
#pragma once

#include <array>
#include <string>

// Appends the extension unless the last name part has a dot already.
void AddExtension(std::string& path, const char* extension);
// Puts the directory text before a path that does not start with "\".
void AddDirectory(std::string& path, const char* directory);
// Cuts the path at its last backslash (not the first character).
void CutFileName(std::string& path);
// The file name's base in capitals, up to its first dot, zero-filled.
void GetFileBase(const char* path, std::array<char, 8>& base);
