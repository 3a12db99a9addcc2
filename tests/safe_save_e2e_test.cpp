// The tools' files under trouble, as whole processes: a full file system, a
// kill between the write and the rename, and runs at once in one directory
// never leave a file that is part old and part new.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";
const std::string kStrace = "/usr/bin/strace";

using NameList = std::vector<std::string>;

struct Tables {
  std::string colormap;
  std::string altmap;
};

// What a lumbrel run writes when nothing disturbs it.
Tables UndisturbedRun(const std::vector<std::string>& arguments) {
  TempDir dir;
  EXPECT_EQ(RunProgram(LUMBREL_BINARY, arguments, dir.path).status, 0);
  return {ReadFileBytes(dir.File("colormap.lmp")), ReadFileBytes(dir.File("altmap.lmp"))};
}

TEST(SafeSave, OnAFullFileSystemTheOldFileStaysAndNoPartOfTheNewOne) {
  struct Case {
    std::string binary;
    std::vector<std::string> arguments;
    std::string target;
    size_t oldBytes;  // 0: no file before the run
    size_t fillerBytes;
    std::string errors;
  };
  const Case cases[] = {
      // The new colormap of 32768 bytes does not fit beside the old one.
      {LUMBREL_BINARY,
       {"64", kSamplePicture},
       "colormap.lmp",
       32768,
       24576,
       "lumbrel: colormap.lmp: No space left on device\n"},
      {LUMBREL_BINARY,
       {"64", kSamplePicture},
       "colormap.lmp",
       0,
       40960,
       "lumbrel: colormap.lmp: No space left on device\n"},
      {CHROMO_BINARY,
       {kSamplePicture, "out.pal"},
       "out.pal",
       768,
       61440,
       "chromo: out.pal: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + c.target);
    SmallFileSystem small;
    if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << small.why;
    const std::string old(c.oldBytes, 'o');
    NameList before{"filler"};
    WriteFileBytes(small.dir.File("filler"), std::string(c.fillerBytes, 'f'));
    if (c.oldBytes) {
      WriteFileBytes(small.dir.File(c.target), old);
      before.push_back(c.target);
    }
    ASSERT_EQ(std::filesystem::file_size(small.dir.File("filler")), c.fillerBytes);

    std::string errors;
    ProgramRun run = RunProgram(c.binary, c.arguments, small.dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "File write failure\n");
    EXPECT_EQ(errors, c.errors);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(FileNames(small.dir.path), before);
    if (c.oldBytes) {
      EXPECT_EQ(ReadFileBytes(small.dir.File(c.target)), old);
    }
  }
}

TEST(SafeSave, AKillBetweenWriteAndRenameLeavesTheOldFileWhole) {
  if (RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, "/tmp").status != 0) {
    GTEST_SKIP() << kStrace << " cannot trace here; it stops the run at the rename";
  }
  const std::vector<std::string> arguments = {"-R", "4", kSamplePicture};
  const Tables fresh = UndisturbedRun(arguments);
  struct Case {
    int renameKilledAt;  // 1: colormap.lmp's, 2: altmap.lmp's
    std::string colormap;
    std::string leftBehind;  // the temporary file the kill leaves, with the whole new table
    std::string leftBytes;
  };
  const Case cases[] = {
      {1, "old colormap", ".colormap.lmp.", fresh.colormap},
      {2, fresh.colormap, ".altmap.lmp.", fresh.altmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renameKilledAt);
    TempDir dir;
    WriteFileBytes(dir.File("colormap.lmp"), "old colormap");
    WriteFileBytes(dir.File("altmap.lmp"), "old altmap");
    std::vector<std::string> traced = {
        "-f",
        "-o",
        "/dev/null",
        "-e",
        "inject=rename:signal=SIGKILL:when=" + std::to_string(c.renameKilledAt),
        LUMBREL_BINARY};
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(RunProgram(kStrace, traced, dir.path).status, 128 + SIGKILL);
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")), c.colormap);
    EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")), "old altmap");
    NameList names = FileNames(dir.path);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].substr(0, c.leftBehind.size()), c.leftBehind);
    EXPECT_EQ(names[0].size(), c.leftBehind.size() + 6);
    EXPECT_EQ(ReadFileBytes(dir.File(names[0])), c.leftBytes);
  }
}

TEST(SafeSave, TwoRunsAtOnceInOneDirectoryLeaveOnlyWholeFilesOfOneRun) {
  const std::vector<std::string> first = {"-R", "4", kSamplePicture};
  const std::vector<std::string> second = {"-G", "8", kSamplePicture};
  const Tables a = UndisturbedRun(first);
  const Tables b = UndisturbedRun(second);
  ASSERT_NE(a.colormap.size(), b.colormap.size());
  ASSERT_NE(a.altmap, b.altmap);
  TempDir dir;
  int torn = 0;
  for (int round = 0; round < 200; round++) {
    pid_t one = StartProgram(LUMBREL_BINARY, first, dir.path);
    pid_t other = StartProgram(LUMBREL_BINARY, second, dir.path);
    ASSERT_EQ(WaitForProgram(one), 0) << round;
    ASSERT_EQ(WaitForProgram(other), 0) << round;
    // Each file is replaced on its own, so either run's may be there.
    std::string colormap = ReadFileBytes(dir.File("colormap.lmp"));
    std::string altmap = ReadFileBytes(dir.File("altmap.lmp"));
    if ((colormap != a.colormap && colormap != b.colormap) ||
        (altmap != a.altmap && altmap != b.altmap)) {
      torn++;
    }
    ASSERT_EQ(FileNames(dir.path), (NameList{"altmap.lmp", "colormap.lmp"})) << round;
  }
  EXPECT_EQ(torn, 0);
}

}  // namespace
