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
  std::string errors;  // what was printed on standard error, when asked for
};

// Runs body with standard output (and on request standard error) captured;
// an exit through the platform (FatalError, a tool's end) ends body and is
// reported.
Outcome RunCatchingExit(const std::function<void()>& body, bool captureErrors = false);

// A fresh directory under /tmp, removed with all it holds at the end.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// A tmpfs of 64 KiB (or the size given, as mount takes it) on a fresh
// directory, unmounted at the end. Mounting needs root; why it failed is
// kept for the test's skip message.
struct SmallFileSystem {
  TempDir dir;
  bool mounted;
  std::string why;
  explicit SmallFileSystem(const std::string& size = "64k");
  ~SmallFileSystem();
};

// A Unix socket bound to the name, a file that open refuses; its handle.
int BindSocket(const std::string& name);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> FileNames(const std::string& directory);

// Runs body in a child process as a user who is not root and owns the paths
// (nobody, given the paths, when the tests run as root), so that the modes
// the owner sets bind it, with standard error going to the file errorFile.
// Whether body gave true.
bool RunAsOwner(const std::vector<std::string>& paths, const std::string& errorFile,
                const std::function<bool()>& body);
