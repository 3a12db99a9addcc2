// In-process test support: runs library code or a tool's program on the
// headless backend and catches the program's end instead of leaving the
// test process, with what it printed.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Outcome {
  bool exited;         // the platform's exit was called
  int status;          // its status, when exited
  std::string output;  // what was printed on standard output
};

// Runs body with standard output captured; an exit through the platform
// (FatalError, a tool's end) ends body and is reported.
Outcome RunCatchingExit(const std::function<void()>& body);

// A fresh directory under /tmp, removed with all it holds at the end.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const { return path + "/" + name; }
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
