// Editing DOS file names: extension, directory, file name and base.
#include "base/fatal_error.h"
#include "files/file_names.h"

void AddExtension(std::string& path, const char* extension) {
  // Looks back to the last backslash; the first character is never a dot
  // of an extension.
  for (size_t i = path.size(); i-- > 1;) {
    if (path[i] == '\\') break;
    if (path[i] == '.') return;
  }
  path += extension;
}

void AddDirectory(std::string& path, const char* directory) {
  if (!path.empty() && path[0] == '\\') return;
  path.insert(0, directory);
}

void CutFileName(std::string& path) {
  size_t slash = path.rfind('\\');
  path.resize(slash == std::string::npos || slash == 0 ? 0 : slash);
}

void GetFileBase(const char* path, std::array<char, 8>& base) {
  const char* name = path;
  for (const char* c = path; *c; c++) {
    if (*c == '\\') name = c + 1;
  }
  base.fill(0);
  for (size_t i = 0; name[i] && name[i] != '.'; i++) {
    if (i == base.size()) FatalError("Filename base of %s >8 chars", path);
    char c = name[i];
    base[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}
