// The built tools run from outside with a script: tintor's first screen as a
// user would dump it, lumbrel's key taken from the script, an Esc left held,
// and the errors of a script, a dump or a tone log that cannot be had.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "tintor/tintor.h"
#include "platform/headless/headless.h"
#include "tests/tintor_fixture.h"
#include "tests/harness.h"
#include "tests/run_program.h"

namespace tintor {
namespace {

// A run of a built tool with the script's text in the environment.
ProgramRun Scripted(const std::string& binary, const std::vector<std::string>& arguments,
                    const TempDir& dir, const std::string& script, int stream = STDOUT_FILENO) {
  WriteFileBytes(dir.File("script.txt"), script);
  setenv("COLORMAP_KIT_SCRIPT", dir.File("script.txt").c_str(), 1);
  setenv("COLORMAP_KIT_TONES", dir.File("tones.txt").c_str(), 1);
  ProgramRun run = RunProgram(binary, arguments, dir.path, stream);
  unsetenv("COLORMAP_KIT_SCRIPT");
  unsetenv("COLORMAP_KIT_TONES");
  return run;
}

// Tintor runs in this process too.
using ScriptedRun = EditorRun;

std::string Colormap(int levels) {
  std::string bytes(levels * 256, '\0');
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 11 + i / 256);
  return bytes;
}

TEST_F(ScriptedRun, TintorShowsTheSameFirstScreenAsItsRoutinesInProcess) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), Colormap(64));
  const std::vector<std::string> arguments = {SAMPLE_DIR "/sample.pal", "map.lmp", FONT_FILE};
  ProgramRun run = Scripted(TINTOR_BINARY, arguments, dir, "dump built.png\ndown esc\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Clean Exit\n");
  EXPECT_EQ(ReadFileBytes(dir.File("tones.txt")), "");  // the first screen makes no sound

  std::vector<std::string> words = {"tintor", SAMPLE_DIR "/sample.pal", dir.File("map.lmp"),
                                    FONT_FILE};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  SetHeadlessScript("dump " + dir.File("here.png") + "\ndown esc\n");
  RunCatchingExit([&] { TintorMain(static_cast<int>(argv.size()), argv.data()); });
  std::string built = ReadFileBytes(dir.File("built.png"));
  EXPECT_GT(built.size(), 1000u);
  EXPECT_TRUE(built == ReadFileBytes(dir.File("here.png")));
}

TEST_F(ScriptedRun, LumbrelTakesItsKeyFromTheScript) {
  TempDir dir;
  const std::vector<std::string> arguments = {"4", SAMPLE_DIR "/sample.lbm"};
  EXPECT_EQ(Scripted(LUMBREL_BINARY, arguments, dir, "wait 5\ndown a\n").status, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("colormap.lmp")).size(), 2048u);
  // A release is no key, nor is a shift, Ctrl, Alt or lock key alone.
  const std::string noKey = "up a\ndown lshift\ndown ctrl\ndown alt\ndown 0x3A\n";
  ProgramRun keyless = Scripted(LUMBREL_BINARY, arguments, dir, noKey, STDERR_FILENO);
  EXPECT_EQ(keyless.status, kScriptRanOutStatus);
  EXPECT_EQ(keyless.output.find("Script ran out while the program waited for input"), 0u);
}

// Esc pressed during a command's sound, as the last step: the editor sees
// it at the top of its loop, a wait or two later, and ends as Esc ends it.
// With the left button still held it waits for input that never comes.
TEST_F(ScriptedRun, AnEscHeldAtTheEndOfTheScriptEndsTheEditorAsEscDoes) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), Colormap(64));
  const std::vector<std::string> arguments = {SAMPLE_DIR "/sample.pal", "map.lmp", FONT_FILE};
  struct Case {
    const char* script;
    int status;
    const char* output;
  };
  const Case cases[] = {
      {"move 300 10\npress left\nrelease left\ndown esc\n", 0, "Clean Exit\n"},
      // The release and Esc during the sound of a drag out of the palette
      // grid: the drag's wait and the main loop's come before Esc is seen.
      {"move 100 150\npress left\nwait 50\nmove 300 10\nrelease left\ndown esc\n", 0,
       "Clean Exit\n"},
      {"move 100 150\npress left\ndown esc\n", kScriptRanOutStatus, ""},
  };
  for (const Case& c : cases) {
    ProgramRun run = Scripted(TINTOR_BINARY, arguments, dir, c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.output, c.output) << c.script;
    EXPECT_NE(ReadFileBytes(dir.File("tones.txt")), "") << "no sound: " << c.script;
  }
}

// The editor never sees the Esc after the dump: the run ends at the dump.
TEST_F(ScriptedRun, ADumpThatCannotBeWrittenEndsTheRunWithTheBadScriptStatus) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), Colormap(64));
  const std::vector<std::string> arguments = {SAMPLE_DIR "/sample.pal", "map.lmp", FONT_FILE};
  ProgramRun run =
      Scripted(TINTOR_BINARY, arguments, dir, "dump shots/a.png\ndown esc\n", STDERR_FILENO);
  EXPECT_EQ(run.status, kBadScriptStatus);
  EXPECT_EQ(run.output, "Cannot write shots/a.png: No such file or directory\n");
}

// Only a regular file of a bounded size is read: a FIFO with no writer is
// refused at once instead of holding the run, and a device or a file too
// large to hold is refused instead of filling the memory.
TEST_F(ScriptedRun, AScriptThatCannotBeReadEndsTheRunAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
  const int socket = BindSocket(dir.File("socket"));
  WriteFileBytes(dir.File("large.txt"), std::string(kMaxScriptBytes + 1, '\n'));
  const std::string tooLarge = "larger than the 1048576 bytes a script may hold";
  struct Case {
    std::string script;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing.txt"), "No such file or directory"},
      {dir.File("fifo"), "Not a regular file"},
      {dir.File("folder"), "Not a regular file"},
      {dir.File("socket"), "Not a regular file"},
      {"/dev/zero", "Not a regular file"},
      {dir.File("large.txt"), tooLarge},
  };
  for (const Case& c : cases) {
    setenv("COLORMAP_KIT_SCRIPT", c.script.c_str(), 1);
    ProgramRun run = RunProgram(TINTOR_BINARY, {}, dir.path, STDERR_FILENO);
    unsetenv("COLORMAP_KIT_SCRIPT");
    EXPECT_EQ(run.status, kBadScriptStatus) << c.script;
    EXPECT_EQ(run.output, "Cannot read the script " + c.script + ": " + c.reason + "\n");
  }
  close(socket);
}

TEST_F(ScriptedRun, AScriptOfTheLargestSizeRuns) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), Colormap(64));
  std::string script = "down esc\n";
  script += std::string(kMaxScriptBytes - script.size() - 1, '#') + "\n";
  ProgramRun run =
      Scripted(TINTOR_BINARY, {SAMPLE_DIR "/sample.pal", "map.lmp", FONT_FILE}, dir, script);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Clean Exit\n");
}

// The tones were asked for: a log that cannot be written fails the run.
TEST_F(ScriptedRun, AToneLogThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  WriteFileBytes(dir.File("map.lmp"), Colormap(64));
  WriteFileBytes(dir.File("script.txt"), "move 300 10\npress left\nrelease left\ndown esc\n");
  struct Case {
    std::string tones;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("logs/tones.txt"), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    setenv("COLORMAP_KIT_SCRIPT", dir.File("script.txt").c_str(), 1);
    setenv("COLORMAP_KIT_TONES", c.tones.c_str(), 1);
    std::string errors;
    ProgramRun run = RunProgram(TINTOR_BINARY, {SAMPLE_DIR "/sample.pal", "map.lmp", FONT_FILE},
                                dir.path, STDOUT_FILENO, &errors);
    unsetenv("COLORMAP_KIT_SCRIPT");
    unsetenv("COLORMAP_KIT_TONES");
    EXPECT_EQ(run.status, kBadScriptStatus) << c.tones;
    EXPECT_EQ(run.output, "Clean Exit\n");
    EXPECT_EQ(errors, "Cannot write the tone log " + c.tones + ": " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace tintor
