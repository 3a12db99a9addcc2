// Replacing a whole file: whole or not at all, through symbolic links, with
// the permission bits kept; devices and FIFOs are written directly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/backups.h"
#include "files/save_file.h"
#include "files/temporary_files.h"
#include "tests/harness.h"

namespace {

using NameList = std::vector<std::string>;

// Goes through stat, so a symbolic link gives the mode of the file it ends at. The mask 07777
// drops the file type but keeps the set-id and sticky bits beside the nine permission bits, which
// the 02750 case below needs.
mode_t ModeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The reason, or "" when the replacement succeeded.
std::string Replace(const std::string& name, const std::string& bytes, bool flush = false) {
  std::string reason;
  // The length goes along with the pointer, so zero bytes inside the contents count as data and an
  // empty string asks for an empty file.
  bool replaced = ReplaceWholeFile(name.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                   flush, &reason);
  // Holds the two ways of reporting together: a success leaves the reason empty, a failure fills
  // it in. Because of this the tests can compare the returned string alone.
  EXPECT_EQ(replaced, reason.empty()) << name;
  return reason;
}

const std::string kNoSpace = std::strerror(ENOSPC);

TEST(ReplaceWholeFileTest, ReplacesTheFileWholeAndLeavesNothingBeside) {
  std::string large(70000, '\0');  // more than two pieces
  // 7 is odd, so i * 7 takes each byte value once in every 256 bytes, and i / 256 shifts each such
  // block by one: byte 0 is 0, byte 256 is 1792 + 1, stored as 1. A block lost, repeated or
  // written at the wrong offset therefore changes the contents.
  for (size_t i = 0; i < large.size(); i++) large[i] = static_cast<char>(i * 7 + i / 256);
  struct Case {
    const char* before;  // nullptr: no file yet
    std::string after;
  };
  // The old file is absent, longer, equally long or shorter than the new one. Over ten z's, a
  // write in place without truncation would leave "abczzzzzzz".
  const Case cases[] = {
      {nullptr, "abc"}, {"zzzzzzzzzz", "abc"}, {"zzz", "abc"},   {"z", "abc"},
      {"zzz", ""},      {"zzz", large},        {nullptr, large},
  };
  for (bool flush : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.before ? c.before : "(none)") + " flush " + (flush ? "1" : "0"));
      TempDir dir;
      if (c.before) WriteFileBytes(dir.File("t.lmp"), c.before);
      EXPECT_EQ(Replace(dir.File("t.lmp"), c.after, flush), "");
      EXPECT_EQ(ReadFileBytes(dir.File("t.lmp")), c.after);
      // The exact list of names also catches a temporary file left behind after a replacement that
      // otherwise succeeded.
      EXPECT_EQ(FileNames(dir.path), NameList{"t.lmp"});
    }
  }
}

TEST(ReplaceWholeFileTest, KeepsThePermissionBitsOfTheFileItReplaces) {
  // 0707 shows that the bits are set and not merely asked for at creation: under the usual umask
  // 022 a file created with it would get 0705. 02750 adds the set-group-id bit.
  for (mode_t mode : {0600, 0640, 0755, 0444, 0707, 02750}) {
    SCOPED_TRACE(mode);
    // A file its owner may not write is replaced only for root.
    if (!(mode & S_IWUSR) && geteuid() != 0) continue;
    TempDir dir;
    WriteFileBytes(dir.File("t"), "old");
    ASSERT_EQ(chmod(dir.File("t").c_str(), mode), 0);
    EXPECT_EQ(Replace(dir.File("t"), "new"), "");
    EXPECT_EQ(ReadFileBytes(dir.File("t")), "new");
    EXPECT_EQ(ModeOf(dir.File("t")), mode);
  }
}

TEST(ReplaceWholeFileTest, ANewFileTakesTheModeOpenGivesItUnderTheUmask) {
  for (mode_t mask : {022, 077, 0, 0137}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    // The umask belongs to the whole process, so it covers just the one call and is put back
    // before anything is checked. The directory is made earlier, since under 0137 a new directory
    // would lose its owner's search bit.
    mode_t before = umask(mask);
    std::string reason = Replace(dir.File("t"), "new");
    umask(before);
    EXPECT_EQ(reason, "");
    // For example, 0137 leaves 0640 of 0666, and 077 leaves 0600. Private permissions on a
    // temporary file must not stay on the finished new file.
    EXPECT_EQ(ModeOf(dir.File("t")), 0666 & ~mask);
  }
}

TEST(ReplaceWholeFileTest, ThroughSymbolicLinksTheFileTheyEndAtIsReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  WriteFileBytes(dir.File("real/t.lmp"), "old");
  // A relative target counts from the directory of the link, not from the working directory of the
  // process, so this one means real/t.lmp inside the temporary directory.
  std::filesystem::create_symlink("real/t.lmp", dir.File("near"));
  std::filesystem::create_symlink(dir.File("near"), dir.File("far"));  // a chain, absolute
  std::filesystem::create_symlink("real/new.lmp", dir.File("dangling"));
  // These two links point at each other, so following them never ends at a file and must stop with
  // ELOOP.
  std::filesystem::create_symlink("loop-b", dir.File("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.File("loop-b"));

  EXPECT_EQ(Replace(dir.File("far"), "new"), "");
  EXPECT_EQ(ReadFileBytes(dir.File("real/t.lmp")), "new");
  // Both links must still read as they did: a rename onto the name given, instead of onto the file
  // at the end of the chain, would have put a regular file in place of a link.
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("near")), "real/t.lmp");
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("far")), dir.File("near"));

  EXPECT_EQ(Replace(dir.File("dangling"), "made"), "");
  EXPECT_EQ(ReadFileBytes(dir.File("real/new.lmp")), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling")));

  EXPECT_EQ(Replace(dir.File("loop-a"), "x"), std::strerror(ELOOP));
  EXPECT_EQ(FileNames(dir.path), (NameList{"dangling", "far", "loop-a", "loop-b", "near", "real"}));
  // The directory the links lead into is listed too, as a temporary file could be left there as
  // well as beside the links.
  EXPECT_EQ(FileNames(dir.File("real")), (NameList{"new.lmp", "t.lmp"}));
}

TEST(ReplaceWholeFileTest, FailuresLeaveTheTargetAsItWasAndNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("in-the-way"));
  WriteFileBytes(dir.File("in-the-way/inside"), "kept");
  EXPECT_EQ(Replace(dir.File("in-the-way"), "new"), std::strerror(EISDIR));
  // The parent directory does not exist. The save fails with ENOENT and does not create it, as the
  // listing below shows.
  EXPECT_EQ(Replace(dir.File("no/such.pal"), "new"), std::strerror(ENOENT));
  EXPECT_EQ(FileNames(dir.path), NameList{"in-the-way"});
  EXPECT_EQ(FileNames(dir.File("in-the-way")), NameList{"inside"});
  EXPECT_EQ(ReadFileBytes(dir.File("in-the-way/inside")), "kept");
}

TEST(ReplaceWholeFileTest, OnAFullFileSystemTheOldFileStaysWhole) {
  SmallFileSystem small;
  if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << small.why;
  const std::string old(40000, 'o');
  WriteFileBytes(small.dir.File("t.lmp"), old);
  // Old and new contents must exist side by side until the rename, and there is no room for both.
  // The second attempt has no old file of its own, so its failure must leave no fresh.lmp at all.
  EXPECT_EQ(Replace(small.dir.File("t.lmp"), std::string(40000, 'n')), kNoSpace);
  EXPECT_EQ(Replace(small.dir.File("fresh.lmp"), std::string(30000, 'n')), kNoSpace);
  EXPECT_EQ(ReadFileBytes(small.dir.File("t.lmp")), old);
  EXPECT_EQ(FileNames(small.dir.path), NameList{"t.lmp"});
}

TEST(ReplaceWholeFileTest, AFileTheUserMayNotWriteIsRefused) {
  TempDir dir;
  // Anyone may create and rename files in this directory, so a rename over the file would succeed
  // despite its mode. The refusal must therefore come from a check of the file's own write
  // permission.
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  const std::string name = dir.File("t");
  WriteFileBytes(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  // Root may write any file, so the attempt is made as nobody.
  const bool root = geteuid() == 0;
  if (root) {
    // The child then owns the file, and what denies it writing is the missing owner write bit in
    // 0444.
    ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
  }
  // The change of user happens in a child because it cannot be undone: the parent stays root for
  // the checks that follow. The result comes back as the exit status: 0 for the expected refusal,
  // 1 for another outcome, 2 when the user could not be changed.
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first; once the user id is no longer root's, the process may not
    // change its group.
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string reason;
    bool replaced = ReplaceWholeFile(name.c_str(), "new", 3, false, &reason);
    // _exit runs no destructors or exit handlers, so the child does not end the life of the
    // parent's temporary directory or the test program's own state.
    _exit(!replaced && reason == std::strerror(EACCES) ? 0 : 1);
  }
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFileBytes(name), "old");
  EXPECT_EQ(FileNames(dir.path), NameList{"t"});
}

TEST(ReplaceWholeFileTest, DevicesAndFifosAreWrittenDirectly) {
  // A rename here would put a regular file in place of the device. /dev/full refuses every write
  // with ENOSPC, which shows that errors of a direct write are reported too.
  EXPECT_EQ(Replace("/dev/null", "abc"), "");
  EXPECT_EQ(Replace("/dev/full", "abc"), kNoSpace);

  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened without blocking, the reading end is there at once although no writer exists yet. It
  // has to be open before the save, which would otherwise find no reader. The three bytes then
  // wait in the pipe until they are read below.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Replace(fifo, "abc"), "");
  char got[8] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  close(reader);
  struct stat status;
  ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
  // lstat looks at the name itself: it must still be the FIFO, not a regular file renamed over it.
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(ReplaceWholeFileTest, ReadersSeeOnlyWholeFilesWhileTwoWritersReplaceIt) {
  TempDir dir;
  const std::string name = dir.File("t.lmp");
  // The two contents differ in both length and letter, so a cut-off file, a mixture or an empty
  // file equals neither.
  const std::string first(10000, 'a');
  const std::string second(30000, 'b');
  WriteFileBytes(name, first);
  std::atomic<int> writing{2};
  std::atomic<int> failures{0};
  // Runs in two threads, so it reports through atomics. It counts itself out of writing as its
  // last act, which ends the reading loop once both writers are done.
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 200; i++) {
      if (!Replace(name, bytes).empty()) failures++;
    }
    writing--;
  };
  std::thread a(writer, first);
  std::thread b(writer, second);
  int torn = 0;
  while (writing > 0) {
    // A reader that has opened the file keeps that file even when a rename gives the name to
    // another one, so each read should give one writer's contents whole.
    std::string seen = ReadFileBytes(name);
    if (seen != first && seen != second) torn++;
  }
  a.join();
  b.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(FileNames(dir.path), NameList{"t.lmp"});
}

// ---------------------------------------------------------------- whole copies

// As many files as one save takes are written in one step, those there
// already kept as their backups, and no temporary file is left.
TEST(SaveKeepingBackupsTest, AsManyFilesAsASaveTakesAreSavedTogether) {
  TempDir dir;
  std::vector<std::string> names, bytes;
  for (size_t i = 0; i < kMostSavedAtOnce; i++) {
    // Appended, not prefixed: g++ 12 at -O3 warns falsely about "f" + a
    // temporary string (-Wrestrict).
    names.push_back(dir.File(std::string("f").append(std::to_string(i))));
    bytes.push_back(std::string("new ").append(std::to_string(i)));
  }
  // Only the first and the last file exist beforehand, so one save has to handle both new files
  // and files that need a backup.
  WriteFileBytes(names.front(), "old");
  WriteFileBytes(names.back(), "old");
  // The entries hold pointers into names and bytes, so they are made only after both vectors are
  // complete: growth could move the strings and leave the pointers dangling. Both vectors must
  // also outlive the save.
  std::vector<FileBytes> files;
  for (size_t i = 0; i < names.size(); i++) {
    files.push_back({names[i].c_str(), bytes[i].data(), static_cast<int32_t>(bytes[i].size())});
  }
  Outcome outcome = RunCatchingExit([&] { SaveKeepingBackups(files); });
  ASSERT_FALSE(outcome.exited) << outcome.output;
  for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(ReadFileBytes(names[i]), bytes[i]);
  EXPECT_EQ(ReadFileBytes(names.front() + ".bak"), "old");
  EXPECT_EQ(ReadFileBytes(names.back() + ".bak"), "old");
  // The two more are the backups of the first and the last file; a leftover temporary file would
  // raise the count.
  EXPECT_EQ(FileNames(dir.path).size(), kMostSavedAtOnce + 2);
}

TEST(NameBesideTest, TheNameIsCutBeforeTheEndingOnlyWhereTheWholeWouldNotFit) {
  const std::string n250(250, 'n'), n255(255, 'n');
  struct Case {
    std::string path, ending, name;
  };
  // A single name may have 255 bytes. 250 + 5 for ".save" just fits and stays whole; 255 + 4 for
  // ".bak" does not, so the name is cut to 251. The limit holds for the last part of the path
  // alone.
  const Case cases[] = {
      {"map.lmp", ".bak", "map.lmp.bak"},
      {"d/" + n250, ".save", "d/" + n250 + ".save"},
      {"d/" + n255, ".bak", "d/" + n255.substr(0, 251) + ".bak"},
      {"/" + n255 + "/" + n255, ".save", "/" + n255 + "/" + n250 + ".save"},  // never the directory
  };
  for (const Case& c : cases) EXPECT_EQ(NameBeside(c.path, c.ending), c.name) << c.path;
}

std::string Keep(const std::string& source, const std::string& copy) {
  std::string reason;
  bool kept = KeepWholeCopy(source.c_str(), copy.c_str(), false, &reason);
  EXPECT_EQ(kept, reason.empty()) << copy;
  return reason;
}

TEST(KeepWholeCopyTest, TheCopyTakesTheFileAsItIsInPlaceOfAnyEarlierOne) {
  enum Before { kNone, kOlderCopy, kLinkOfTheSource, kSymbolicLink };
  for (Before before : {kNone, kOlderCopy, kLinkOfTheSource, kSymbolicLink}) {
    SCOPED_TRACE(before);
    TempDir dir;
    const std::string source = dir.File("t.lmp"), copy = dir.File("t.lmp.bak");
    WriteFileBytes(source, "now");
    // 0604 is a mode that ordinary creation would hardly give (0666 under umask 022 is 0644), so
    // finding it on the copy shows that it was taken from the source.
    chmod(source.c_str(), 0604);
    WriteFileBytes(dir.File("other"), "other");
    if (before == kOlderCopy) WriteFileBytes(copy, "older");
    // An earlier copy kept as a link: rename between two names of one file
    // does nothing, and must leave no temporary name.
    if (before == kLinkOfTheSource) {
      ASSERT_EQ(link(source.c_str(), copy.c_str()), 0);
    }
    if (before == kSymbolicLink) std::filesystem::create_symlink("other", copy);
    EXPECT_EQ(Keep(source, copy), "");
    // The new bytes come by rename, not by writing into the source: the copy may be a hard link to
    // the same file, and a write in place would change both.
    WriteFileBytes(source + ".new", "replaced");  // the source replaced afterwards, as a save does
    ASSERT_EQ(rename((source + ".new").c_str(), source.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(copy), "now");
    EXPECT_EQ(ModeOf(copy), 0604u);
    EXPECT_FALSE(std::filesystem::is_symlink(copy));
    // The symbolic link itself must have been replaced; writing through it would have changed this
    // file.
    EXPECT_EQ(ReadFileBytes(dir.File("other")), "other");
    EXPECT_EQ(FileNames(dir.path), (NameList{"other", "t.lmp", "t.lmp.bak"}));
  }
}

TEST(KeepWholeCopyTest, FailuresLeaveTheCopyAsItWas) {
  TempDir dir;
  WriteFileBytes(dir.File("t"), "now");
  std::filesystem::create_directory(dir.File("in-the-way"));
  EXPECT_EQ(Keep(dir.File("t"), dir.File("in-the-way")), std::strerror(EISDIR));
  EXPECT_EQ(Keep(dir.File("gone"), dir.File("copy")), std::strerror(ENOENT));
  EXPECT_EQ(FileNames(dir.path), (NameList{"in-the-way", "t"}));
}

// Across file systems no link can be made, so the copy reads the source:
// only a regular file is read, and a FIFO or a device is refused at once
// instead of waiting for a writer or reading for ever.
TEST(KeepWholeCopyTest, OnAnotherFileSystemOnlyARegularFileIsCopied) {
  SmallFileSystem small;
  if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << small.why;
  TempDir dir;
  WriteFileBytes(dir.File("t"), "now");
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);  // no writer ever comes
  struct Case {
    std::string source, reason;
  };
  const Case cases[] = {
      {dir.File("t"), ""},
      {dir.File("fifo"), "Not a regular file"},
      {"/dev/zero", "Not a regular file"},
  };
  alarm(10);  // a copy that waited or read for ever would hang the test
  for (const Case& c : cases) {
    EXPECT_EQ(Keep(c.source, small.dir.File("copy")), c.reason) << c.source;
  }
  // Cancels the pending alarm, which would otherwise end the whole test program during a later
  // test.
  alarm(0);
  // The copy made by the first case must survive the two refusals after it.
  EXPECT_EQ(ReadFileBytes(small.dir.File("copy")), "now");
  EXPECT_EQ(FileNames(small.dir.path), NameList{"copy"});
}

// Where no link may be made (here a file of another owner, under protected
// hard links), the copy is a copy with the file's mode.
TEST(KeepWholeCopyTest, WhereNoLinkCanBeMadeTheFileIsCopiedWithItsMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be a user who does not own the file";
  if (ReadFileBytes("/proc/sys/fs/protected_hardlinks") != "1\n") {
    GTEST_SKIP() << "hard links to other users' files are allowed here";
  }
  TempDir dir;
  // Lets another user pass through to the directory inside, where the copy is made.
  chmod(dir.path.c_str(), 0755);
  const std::string place = dir.File("place");
  std::filesystem::create_directory(place);
  WriteFileBytes(place + "/t", "now");
  // Under protected hard links, a user who does not own a file may link to it only with both read
  // and write access. 0604 gives others reading alone: the link is refused while a copy can still
  // be read.
  chmod((place + "/t").c_str(), 0604);  // readable by all, writable by its owner only
  EXPECT_TRUE(RunAsOwner({place}, dir.File("errors"), [&] {
    std::string reason;
    // The probe link must fail first; if it succeeded, the copy might be a link as well and the
    // test would prove nothing about copying. The listing at the end confirms that no probe was
    // made.
    return link((place + "/t").c_str(), (place + "/probe").c_str()) != 0 &&
           KeepWholeCopy((place + "/t").c_str(), (place + "/t.bak").c_str(), true, &reason);
  }));
  EXPECT_EQ(ReadFileBytes(place + "/t.bak"), "now");
  EXPECT_EQ(ModeOf(place + "/t.bak"), 0604u);
  EXPECT_EQ(FileNames(place), (NameList{"t", "t.bak"}));
}

// ------------------------------------------------------------------ backups

std::string Generation(const std::string& file, int age) {
  // Age 0 is t.lmp.bak, age 1 is t.lmp.bak.1, and the ninth and oldest, age 8, is t.lmp.bak.8.
  std::string name = file + ".bak";
  if (age > 0) name += '.' + std::to_string(age);
  return name;
}

// What each backup generation of file holds, newest first, up to the last
// one there: "" for one missing, "->" and the bytes for a symbolic link.
std::vector<std::string> Generations(const std::string& file) {
  std::vector<std::string> held;
  // Looks past the nine generations that are kept, so a tenth one left by a wrong move would show
  // up in the list.
  for (int age = 0; age < 12; age++) {
    const std::string name = Generation(file, age);
    std::string bytes = FileExists(name) ? ReadFileBytes(name) : "";
    // A gap between two backups stays in the list as "". An empty backup would look the same, so
    // the cases use contents that are not empty.
    held.push_back((std::filesystem::is_symlink(name) ? "->" : "") + bytes);
  }
  while (!held.empty() && held.back().empty()) held.pop_back();
  return held;
}

TEST(KeepBackupTest, TheFileBecomesTheNewestBackupAndTheOthersMoveBackOne) {
  struct Case {
    const char* what;
    // "" for none, "=" for a hard link of the file, "->x" for a symbolic
    // link to a file holding x, else the bytes
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  // Two rules show here. Nothing moves when the newest backup already holds the file's bytes,
  // though the same bytes further back do not count. Otherwise each backup moves one place, up to
  // the first gap: with b0, b1, none, b3, b1 fills the gap and b3 stays. With all nine there, b8
  // is dropped.
  const Case cases[] = {
      {"none", {}, {"now"}},
      {"the newest holds the file's bytes", {"now", "old"}, {"now", "old"}},
      {"the newest is the file itself", {"="}, {"now"}},
      {"another newest", {"old"}, {"now", "old"}},
      {"an older one holds the file's bytes", {"old", "now"}, {"now", "old", "now"}},
      {"a gap stops the moves", {"b0", "b1", "", "b3"}, {"now", "b0", "b1", "b3"}},
      {"all nine: the oldest goes",
       {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"},
       {"now", "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}},
      {"a symbolic link to the same bytes moves as a link", {"->now"}, {"now", "->now"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir.File("t.lmp");
    WriteFileBytes(file, "now");
    for (size_t age = 0; age < c.before.size(); age++) {
      const std::string& kept = c.before[age];
      const std::string name = Generation(file, static_cast<int>(age));
      if (kept == "=") {
        ASSERT_EQ(link(file.c_str(), name.c_str()), 0);
      } else if (kept.starts_with("->")) {
        WriteFileBytes(dir.File("elsewhere"), kept.substr(2));
        std::filesystem::create_symlink("elsewhere", name);
      } else if (!kept.empty()) {
        WriteFileBytes(name, kept);
      }
    }
    std::string reason;
    EXPECT_TRUE(KeepBackup(file.c_str(), false, &reason)) << reason;
    // Where the newest backup is a hard link of the file, this also shows that the save gives the
    // name a new file and leaves the linked one holding "now".
    EXPECT_EQ(Replace(file, "new"), "");  // as a save does next
    EXPECT_EQ(Generations(file), c.after);
    for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
  }
}

TEST(KeepBackupTest, ADirectoryInTheWayIsRefusedBeforeAnythingMoves) {
  struct Case {
    int directoryAge;
    std::vector<std::string> generations;  // before and after
    std::string refusal;                   // after "cannot keep <directory>/"; "": kept
  };
  // In the second case b1 would have to move onto the directory at age 2. The refusal must come
  // before b0 or b1 moves, so the whole chain has to be looked at first.
  const Case cases[] = {
      {0, {"(directory)"}, "t.lmp.bak: Is a directory"},
      {2, {"b0", "b1", "(directory)"}, "t.lmp.bak.2: Is a directory"},
      // Never reached: the gap at .bak.1 ends the moves, and only .bak moves.
      {2, {"b0", "", "(directory)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    TempDir dir;
    const std::string file = dir.File("t.lmp");
    WriteFileBytes(file, "now");
    for (size_t age = 0; age < c.generations.size(); age++) {
      const std::string name = Generation(file, static_cast<int>(age));
      // The age decides where the directory goes; the text "(directory)" in the list only marks
      // the place and is never written.
      if (static_cast<int>(age) == c.directoryAge) {
        std::filesystem::create_directory(name);
      } else if (!c.generations[age].empty()) {
        WriteFileBytes(name, c.generations[age]);
      }
    }
    std::string reason;
    EXPECT_EQ(KeepBackup(file.c_str(), false, &reason), c.refusal.empty());
    EXPECT_EQ(reason, c.refusal.empty() ? "" : "cannot keep " + dir.File(c.refusal));
    EXPECT_TRUE(std::filesystem::is_directory(Generation(file, c.directoryAge)));
    // After a successful backup each file is expected one age further back, so b0 is read from
    // .bak.1; after a refusal each is expected where it was.
    const size_t moved = c.refusal.empty() ? 1 : 0;
    for (size_t age = 0; age < c.generations.size(); age++) {
      if (static_cast<int>(age) == c.directoryAge || c.generations[age].empty()) continue;
      EXPECT_EQ(ReadFileBytes(Generation(file, static_cast<int>(age + moved))), c.generations[age]);
    }
    for (const std::string& name : FileNames(dir.path)) EXPECT_NE(name[0], '.') << name;
  }
}

}  // namespace
