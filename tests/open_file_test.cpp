// Opening an input without waiting: which kinds each reader takes, and the
// handle it is given.
#include "files/open_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/harness.h"

namespace {

TEST(OpenInputFileTest, EachReaderTakesItsKindsAndNothingWaits) {
  TempDir dir;
  WriteFileBytes(dir.File("file"), "bytes");
  WriteFileBytes(dir.File("empty"), "");
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);  // no writer ever comes
  int bound = BindSocket(dir.File("socket"));  // open refuses it: its kind is found by name
  constexpr auto kRegular = InputKinds::kRegularFiles;
  constexpr auto kDevices = InputKinds::kRegularFilesAndDevices;
  struct Case {
    std::string name;
    InputKinds accepted;
    bool opened;
    int error;
    bool otherKind;
  };
  const Case cases[] = {
      {dir.File("file"), kRegular, true, 0, false},
      {dir.File("empty"), kRegular, true, 0, false},
      {dir.File("file"), kDevices, true, 0, false},
      {"/dev/null", kDevices, true, 0, false},
      {"/dev/null", kRegular, false, 0, true},
      {dir.File("folder"), kRegular, false, 0, true},
      {dir.File("folder"), kDevices, false, 0, true},
      {dir.File("fifo"), kRegular, false, 0, true},
      {dir.File("fifo"), kDevices, false, 0, true},
      {dir.File("socket"), kRegular, false, ENXIO, true},
      {dir.File("socket"), kDevices, false, ENXIO, true},
      {dir.File("missing"), kRegular, false, ENOENT, false},
  };
  alarm(10);  // an open that waited for the FIFO's writer would hang the test
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.accepted == kDevices ? " (devices too)" : ""));
    InputFile file = OpenInputFile(c.name.c_str(), c.accepted);
    EXPECT_EQ(file.handle >= 0, c.opened);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.otherKind, c.otherKind);
    if (file.handle < 0) continue;
    // Read as usual once taken: blocking again, and not passed on to a
    // program the reader starts.
    EXPECT_EQ(fcntl(file.handle, F_GETFL) & (O_ACCMODE | O_NONBLOCK), O_RDONLY);
    EXPECT_EQ(fcntl(file.handle, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    struct stat status;
    ASSERT_EQ(stat(c.name.c_str(), &status), 0);
    EXPECT_EQ(file.status.st_ino, status.st_ino);
    EXPECT_EQ(file.status.st_size, status.st_size);
    close(file.handle);
  }
  alarm(0);
  close(bound);
}

}  // namespace
