// In-process test support: exits caught, output captured, scratch files.
#include "tests/harness.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/fatal_error.h"
#include "lib/fatal_end.h"
#include "lib/vga.h"
#include "platform/headless/headless.h"

namespace {
// Carries the exit status from the handler up through body's frames to RunCatchingExit.
struct ProgramExit {
  int status;
};
[[noreturn]] void ThrowExit(int status) { throw ProgramExit{status}; }
}  // namespace

// Sets the exit handler, fatal end, message setting and text mode anew on each call, so that an
// earlier test's state does not leak into this one.
Outcome RunCatchingExit(const std::function<void()>& body, bool captureErrors) {
  SetHeadlessExitHandler(ThrowExit);
  SetPcFatalEnd();  // as a tool's program sets it
  SendMessagesToStandardError(false);  // as a tool starts, whatever ran before
  EnterTextMode();
  Outcome outcome{false, 0, "", ""};
  if (captureErrors) testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  try {
    body();
  } catch (const ProgramExit& end) {
    // When body simply returns, exited stays false and status 0, so a test must look at exited to
    // tell that from an exit with status 0.
    outcome.exited = true;
    outcome.status = end.status;
  }
  std::fflush(stdout);
  outcome.output = testing::internal::GetCapturedStdout();
  if (captureErrors) outcome.errors = testing::internal::GetCapturedStderr();
  return outcome;
}

// mkdtemp writes the name it made over the X's, so the pattern has to be a writable array.
// Stopping on failure matters: with an empty path, File would name files in the root directory.
TempDir::TempDir() {
  char pattern[] = "/tmp/kit-test-XXXXXX";
  char* made = mkdtemp(pattern);
  if (!made) std::abort();
  path = made;
}

TempDir::~TempDir() { std::filesystem::remove_all(path); }

// The members are initialised in the order declared: the directory exists before the mount, and
// errno is read right after it.
SmallFileSystem::SmallFileSystem(const std::string& size)
    : mounted(mount("tmpfs", dir.path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0),
      why(mounted ? "" : std::strerror(errno)) {}

// Runs before dir's own destructor, so the directory is unmounted by the time it is removed.
// MNT_DETACH lets this work while files there are still open.
SmallFileSystem::~SmallFileSystem() {
  if (mounted) umount2(dir.path.c_str(), MNT_DETACH);
}

int BindSocket(const std::string& name) {
  int bound = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy stops one byte short, so the zeroed address keeps its terminator.
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
  return bound;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool FileExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

bool RunAsOwner(const std::vector<std::string>& paths, const std::string& errorFile,
                const std::function<bool()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root) {
    for (const std::string& path : paths) EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
  }
  // Opened before the fork, with the parent's rights, so the child needs none of its own on this
  // file.
  int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(errors, 0) << errorFile;
  // Output still buffered would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    dup2(errors, STDERR_FILENO);
    // The group goes first, since after setuid the child may no longer change it.
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    // _exit skips the exit handlers inherited from the test process; body's answer travels back as
    // the status, 0 for true.
    _exit(body() ? 0 : 1);
  }
  close(errors);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal counts as false too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
