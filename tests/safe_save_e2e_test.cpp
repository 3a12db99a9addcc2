// The tools' files under trouble, as whole processes: a full file system, a
// kill between the write and the rename, and runs at once in one directory
// never leave a file that is part old and part new; a FIFO as the output
// fails instead of losing the bytes or hanging, and an end signal in the
// middle of a write takes its temporary file with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/harness.h"
#include "tests/run_program.h"

namespace {

const std::string kSamplePicture = SAMPLE_DIR "/sample.lbm";
const std::string kSamplePalette = SAMPLE_DIR "/sample.pal";
const std::string kStrace = "/usr/bin/strace";
const std::string kTimeout = "/usr/bin/timeout";

using NameList = std::vector<std::string>;

bool StraceWorks() {
  return RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, "/tmp").status == 0;
}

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
    NameList targets;
    size_t oldBytes;  // 0: no file before the run
    size_t fillerBytes;
    std::string errors;
  };
  const Case cases[] = {
      // The new colormap of 32768 bytes does not fit beside the old one.
      {LUMBREL_BINARY,
       {"64", kSamplePicture},
       {"colormap.lmp"},
       32768,
       24576,
       "lumbrel: colormap.lmp: No space left on device\n"},
      {LUMBREL_BINARY,
       {"64", kSamplePicture},
       {"colormap.lmp"},
       0,
       40960,
       "lumbrel: colormap.lmp: No space left on device\n"},
      // One page is left: the new colormap fits, the new altmap does not,
      // and neither replaces its old file.
      {LUMBREL_BINARY,
       {"-R", "4", kSamplePicture},
       {"altmap.lmp", "colormap.lmp"},
       100,
       53248,
       "lumbrel: altmap.lmp: No space left on device\n"
       "lumbrel: nothing was replaced: colormap.lmp and altmap.lmp are as they were\n"},
      {CHROMO_BINARY,
       {kSamplePicture, "out.pal"},
       {"out.pal"},
       768,
       61440,
       "chromo: out.pal: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + c.targets[0]);
    SmallFileSystem small;
    if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << small.why;
    const std::string old(c.oldBytes, 'o');
    NameList before{"filler"};
    WriteFileBytes(small.dir.File("filler"), std::string(c.fillerBytes, 'f'));
    for (const std::string& target : c.targets) {
      if (c.oldBytes == 0) continue;
      WriteFileBytes(small.dir.File(target), old);
      before.push_back(target);
    }
    ASSERT_EQ(std::filesystem::file_size(small.dir.File("filler")), c.fillerBytes);

    std::string errors;
    ProgramRun run = RunProgram(c.binary, c.arguments, small.dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "File write failure\n");
    EXPECT_EQ(errors, c.errors);
    std::sort(before.begin(), before.end());
    EXPECT_EQ(FileNames(small.dir.path), before);
    for (const std::string& target : c.targets) {
      if (c.oldBytes) {
        EXPECT_TRUE(ReadFileBytes(small.dir.File(target)) == old) << target;
      }
    }
  }
}

TEST(SafeSave, AKillBetweenWriteAndRenameLeavesTheOldFileWhole) {
  if (!StraceWorks()) {
    GTEST_SKIP() << kStrace << " cannot trace here; it stops the run at the rename";
  }
  const std::vector<std::string> arguments = {"-R", "4", kSamplePicture};
  const Tables fresh = UndisturbedRun(arguments);
  struct Case {
    int renameKilledAt;  // 1 and 2: the two backups', 3: colormap.lmp's, 4: altmap.lmp's
    std::string colormap;
    // The temporary files the kill leaves, each with its whole new table:
    // both are written before either is renamed.
    std::vector<std::pair<std::string, std::string>> leftBehind;
  };
  const Case cases[] = {
      {3, "old colormap", {{".altmap.lmp.", fresh.altmap}, {".colormap.lmp.", fresh.colormap}}},
      {4, fresh.colormap, {{".altmap.lmp.", fresh.altmap}}},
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
    EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp.bak")), "old colormap");
    EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp.bak")), "old altmap");
    NameList names = FileNames(dir.path);
    ASSERT_EQ(names.size(), 4 + c.leftBehind.size());
    for (size_t i = 0; i < c.leftBehind.size(); i++) {
      const auto& [prefix, bytes] = c.leftBehind[i];
      EXPECT_EQ(names[i].substr(0, prefix.size()), prefix);
      EXPECT_EQ(names[i].size(), prefix.size() + 6);
      EXPECT_TRUE(ReadFileBytes(dir.File(names[i])) == bytes) << names[i];
    }
  }
}

// A rename that fails (here by strace's fault) ends the run with what
// became of both files.
TEST(SafeSave, AFailedRenameSaysWhatWasReplaced) {
  if (!StraceWorks()) GTEST_SKIP() << kStrace << " cannot trace here; it fails the rename";
  const std::vector<std::string> arguments = {"-R", "4", kSamplePicture};
  const Tables fresh = UndisturbedRun(arguments);
  struct Case {
    int failedRename;  // 1: colormap.lmp's backup, 4: altmap.lmp's new file
    std::string output, errors, colormap;
  };
  const Case cases[] = {
      {1, "Cannot replace colormap.lmp: cannot keep colormap.lmp.bak: Input/output error\n",
       "lumbrel: nothing was replaced: colormap.lmp and altmap.lmp are as they were\n",
       "old colormap"},
      {4, "File write failure\n",
       "lumbrel: altmap.lmp: Input/output error\n"
       "lumbrel: colormap.lmp was replaced, altmap.lmp is as it was\n",
       fresh.colormap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failedRename);
    TempDir dir;
    WriteFileBytes(dir.File("colormap.lmp"), "old colormap");
    WriteFileBytes(dir.File("altmap.lmp"), "old altmap");
    std::vector<std::string> traced = {
        "-o", "/dev/null", "-e", "inject=rename:error=EIO:when=" + std::to_string(c.failedRename),
        LUMBREL_BINARY};
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    std::string errors;
    ProgramRun run = RunProgram(kStrace, traced, dir.path, STDOUT_FILENO, &errors);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_NE(errors.find(c.errors), std::string::npos) << errors;
    EXPECT_TRUE(ReadFileBytes(dir.File("colormap.lmp")) == c.colormap);
    EXPECT_EQ(ReadFileBytes(dir.File("altmap.lmp")), "old altmap");
    for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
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
    // A run keeps the other run's file it replaces as a backup, also whole,
    // and the backups go back at most nine generations.
    NameList names = FileNames(dir.path);
    const struct {
      std::string backup, one, other;
    } backups[] = {{"altmap.lmp.bak", a.altmap, b.altmap},
                   {"colormap.lmp.bak", a.colormap, b.colormap}};
    for (const auto& kept : backups) {
      for (int age = 0; age < 10; age++) {
        std::string name = kept.backup;
        if (age > 0) name += '.' + std::to_string(age);
        if (!FileExists(dir.File(name))) continue;
        EXPECT_LT(age, 9);
        std::string bytes = ReadFileBytes(dir.File(name));
        if (bytes != kept.one && bytes != kept.other) torn++;
        names.erase(std::find(names.begin(), names.end(), name));
      }
    }
    ASSERT_EQ(names, (NameList{"altmap.lmp", "colormap.lmp"})) << round;
  }
  EXPECT_EQ(torn, 0);
}

// chromo, lumpic both ways and mixel keep a file they replace with other
// bytes as lumbrel does; one that holds the new bytes already adds no
// backup, and a device has none.
TEST(SafeSave, EveryToolKeepsTheFileItReplacesWithOtherBytes) {
  struct Case {
    std::vector<std::string> run;
    std::string old;  // the output before the first run
  };
  const Case cases[] = {
      {{CHROMO_BINARY, kSamplePicture, "out"}, "a palette edited by hand"},
      // A picture is replaced only by a picture: one painted by hand, say.
      {{LUMPIC_BINARY, kSamplePalette, "tables.lmp", "out"}, "\x89PNG\r\n\x1a\npainted"},
      {{LUMPIC_BINARY, kSamplePalette, "picture.png", "out"}, std::string(8704, 'e')},
      {{MIXEL_BINARY, kSamplePalette, "out"}, "blend tables edited by hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run[0] + " " + c.run[2]);
    TempDir dir;
    WriteFileBytes(dir.File("tables.lmp"), std::string(512, 'x'));
    ASSERT_EQ(
        RunProgram(LUMPIC_BINARY, {kSamplePalette, "tables.lmp", "picture.png"}, dir.path).status,
        0);
    WriteFileBytes(dir.File("out"), c.old);
    const std::vector<std::string> arguments(c.run.begin() + 1, c.run.end());
    std::string errors;  // lumpic's line on the bytes past the last whole table
    auto run = [&] { return RunProgram(c.run[0], arguments, dir.path, STDOUT_FILENO, &errors); };
    ASSERT_EQ(run().status, 0);
    const std::string made = ReadFileBytes(dir.File("out"));
    ASSERT_NE(made, c.old);
    EXPECT_TRUE(ReadFileBytes(dir.File("out.bak")) == c.old);
    ASSERT_EQ(run().status, 0);
    EXPECT_EQ(FileNames(dir.path), (NameList{"out", "out.bak", "picture.png", "tables.lmp"}));
    WriteFileBytes(dir.File("out"), c.old + " again");
    ASSERT_EQ(run().status, 0);
    EXPECT_TRUE(ReadFileBytes(dir.File("out")) == made);
    EXPECT_TRUE(ReadFileBytes(dir.File("out.bak")) == c.old + " again");
    EXPECT_TRUE(ReadFileBytes(dir.File("out.bak.1")) == c.old);

    std::filesystem::remove(dir.File("out.bak"));
    std::filesystem::remove(dir.File("out.bak.1"));
    std::filesystem::remove(dir.File("out"));
    std::filesystem::create_symlink("/dev/null", dir.File("out"));
    ASSERT_EQ(run().status, 0);
    EXPECT_EQ(FileNames(dir.path), (NameList{"out", "picture.png", "tables.lmp"}));
  }
}

// 4096 tables of bytes of no pattern: a picture of them is about 1 MiB, more
// than a pipe holds.
std::string TablesOfNoPattern() {
  std::string tables(4096 * 256, '\0');
  uint32_t state = 1;
  for (char& byte : tables) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return tables;
}

TEST(SafeSave, AFifoAsTheOutputFailsWithItsReasonAndNeverHangs) {
  TempDir dir;
  WriteFileBytes(dir.File("tables.lmp"), TablesOfNoPattern());
  struct Case {
    std::vector<std::string> run;
    ssize_t readBytes;  // -1: no process reads the FIFO
    std::string output;
    std::string errors;
  };
  const Case cases[] = {
      {{CHROMO_BINARY, kSamplePicture, "fifo"},
       -1,
       "Error opening fifo: no process reads the FIFO\n",
       ""},
      // A reader that goes away fails the write.
      {{LUMPIC_BINARY, kSamplePalette, "tables.lmp", "fifo"},
       100,
       "File write failure\n",
       "lumpic: fifo: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run[0]);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    std::thread reader;
    if (c.readBytes >= 0) {
      int handle = open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(handle, 0);
      reader = std::thread([handle, &c] {
        pollfd ready = {handle, POLLIN, 0};
        std::vector<char> bytes(static_cast<size_t>(c.readBytes));
        if (poll(&ready, 1, 10000) == 1) {
          EXPECT_GT(read(handle, bytes.data(), bytes.size()), 0);
        }
        close(handle);
      });
    }
    std::vector<std::string> timed = {"10"};
    timed.insert(timed.end(), c.run.begin(), c.run.end());
    std::string errors;
    ProgramRun run = RunProgram(kTimeout, timed, dir.path, STDOUT_FILENO, &errors);
    if (reader.joinable()) reader.join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(errors, c.errors);
    std::filesystem::remove(dir.File("fifo"));
  }
}

TEST(SafeSave, AnEndSignalInTheMiddleOfASaveLeavesNoTemporaryFile) {
  if (!StraceWorks()) {
    GTEST_SKIP() << kStrace << " cannot trace here; it sends the signal at the rename";
  }
  struct Tool {
    std::vector<std::string> run;
    std::string target;
    int rename;  // the rename that would put the new file in place
    std::string before = "as it was";
  };
  const Tool tools[] = {
      // The first rename puts the backup of the file in place.
      {{LUMBREL_BINARY, "-R", "4", kSamplePicture}, "colormap.lmp", 2},
      {{CHROMO_BINARY, kSamplePicture, "out.pal"}, "out.pal", 2},
      // lumpic writes a picture only over a picture (by its signature).
      {{LUMPIC_BINARY, kSamplePalette, "tables.lmp", "out.png"},
       "out.png",
       2,
       "\x89PNG\r\n\x1a\nas it was"},
  };
  for (const Tool& tool : tools) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(tool.run[0] + " " + strsignal(signal));
      TempDir dir;
      WriteFileBytes(dir.File("tables.lmp"), std::string(512, 'x'));
      WriteFileBytes(dir.File(tool.target), tool.before);
      // The signal comes once the new file is written whole, at the rename
      // that would put it in place: strace delivers it as the call returns,
      // so the rename is kept from happening (EIO).
      std::vector<std::string> traced = {
          "-f", "-o", "/dev/null", "-e",
          "inject=rename:error=EIO:signal=" + std::to_string(signal) +
              ":when=" + std::to_string(tool.rename)};
      traced.insert(traced.end(), tool.run.begin(), tool.run.end());
      EXPECT_EQ(RunProgram(kStrace, traced, dir.path).status, 128 + signal);
      EXPECT_EQ(ReadFileBytes(dir.File(tool.target)), tool.before);
      for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
    }
  }
}

// The number strace gives the call (counted among the process's own calls
// of that name) that makes the nth temporary file of a run: an openat that
// creates a new file, or a linkat (only a backup makes one); 0 when the run
// makes no such file.
int CallMakingTemporary(const std::vector<std::string>& run, const std::string& call, int nth,
                        const std::string& directory) {
  // Without -f only the first thread is traced, the one that saves.
  std::vector<std::string> traced = {"-o", "calls", "-e", "trace=" + call};
  traced.insert(traced.end(), run.begin(), run.end());
  std::string errors;  // a leak checker's complaint under the trace, say
  RunProgram(kStrace, traced, directory, STDOUT_FILENO, &errors);
  const std::string calls = ReadFileBytes(directory + "/calls");
  std::filesystem::remove(directory + "/calls");
  int number = 0;
  for (size_t start = 0, end; start < calls.size(); start = end + 1) {
    end = calls.find('\n', start);
    const std::string line = calls.substr(start, end - start);
    if (line.compare(0, call.size() + 1, call + "(") != 0) continue;
    number++;
    if ((call == "linkat" || line.find("O_EXCL") != std::string::npos) && --nth == 0) {
      return number;
    }
  }
  return 0;
}

TEST(SafeSave, AnEndSignalAsATemporaryFileIsMadeTakesItAlong) {
  if (!StraceWorks()) {
    GTEST_SKIP() << kStrace << " cannot trace here; it sends the signal at the call";
  }
  struct Case {
    std::vector<std::string> run;
    std::string call;
    int nth;  // the run's nth temporary file made by that call
  };
  const Case cases[] = {
      {{MIXEL_BINARY, kSamplePalette, "tranmap.lmp"}, "openat", 1},
      {{LUMBREL_BINARY, "-R", "4", kSamplePicture}, "openat", 1},  // colormap.lmp's
      {{LUMBREL_BINARY, "-R", "4", kSamplePicture}, "openat", 2},  // altmap.lmp's
      {{LUMBREL_BINARY, "-R", "4", kSamplePicture}, "linkat", 1},  // its backup's
  };
  const std::string names[] = {"altmap.lmp", "colormap.lmp", "tranmap.lmp"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run[0] + " " + c.call + " " + std::to_string(c.nth));
    TempDir dir;
    for (const std::string& name : names) WriteFileBytes(dir.File(name), "as it was");
    const int number = CallMakingTemporary(c.run, c.call, c.nth, dir.path);
    ASSERT_GT(number, 0);
    for (const std::string& name : names) WriteFileBytes(dir.File(name), "as it was");
    for (const std::string& name : FileNames(dir.path)) {
      if (name.find(".bak") != std::string::npos) std::filesystem::remove(dir.File(name));
    }
    // strace delivers the signal as the call returns: the file is made.
    std::vector<std::string> traced = {
        "-o", "/dev/null", "-e",
        "inject=" + c.call + ":signal=SIGTERM:when=" + std::to_string(number)};
    traced.insert(traced.end(), c.run.begin(), c.run.end());
    EXPECT_EQ(RunProgram(kStrace, traced, dir.path).status, 128 + SIGTERM);
    for (const std::string& name : names) {
      EXPECT_TRUE(ReadFileBytes(dir.File(name)) == "as it was") << name;
    }
    for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
  }
}

}  // namespace
