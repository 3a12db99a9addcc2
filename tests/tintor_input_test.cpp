// The editor's input layer on the headless backend: the keyboard handler fed
// byte sequences, the sounds' tones in virtual time, the mouse driver calls,
// the event handler and the drawn pointer with its save-under, and scripted
// runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tintor/editor_state.h"
#include "tintor/interface_colors.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "tintor/sounds.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "tests/tintor_fixture.h"
#include "tests/harness.h"

namespace tintor {
namespace {

// ---------------------------------------------------------------- keyboard

class Keyboard : public EditorRun {
 protected:
  void SetUp() override {
    EditorRun::SetUp();
    InstallKeyboardHandler();
  }
  static std::vector<int> Held() {
    std::vector<int> held;
    for (int code = 0; code < 128; code++) {
      if (editor.keyDown[code]) held.push_back(code);
    }
    return held;
  }
};

TEST_F(Keyboard, EachByteSetsOrClearsOneFlag) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<int> held;
  };
  const Case cases[] = {
      {"a held key repeats, one release clears it", {0x1E, 0x1E, 0x1E, 0x9E}, {}},
      {"held with repeats", {0x1E, 0x1E}, {0x1E}},
      {"a release never pressed", {0xAC}, {}},
      {"two keys at once", {0x1D, 0x1E}, {0x1D, 0x1E}},
      {"one of two released", {0x1D, 0x1E, 0x9D}, {0x1E}},
      {"grey left is keypad left", {0xE0, 0x4B}, {0x4B}},
      {"grey left released", {0x4B, 0xE0, 0xCB}, {}},
      {"prefixes clear 96 and 97", {0x60, 0x61, 0xE0, 0xE1}, {}},
      {"a prefix clears only its own", {0x60, 0x61, 0xE1}, {0x60}},
      {"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
  };
  for (const Case& c : cases) {
    for (uint8_t byte : c.bytes) DeliverKeyboardByte(byte);
    EXPECT_EQ(Held(), c.held) << c.what;
    for (auto& key : editor.keyDown) key = 0;
  }
}

TEST_F(Keyboard, RemovingPutsBackTheSystemHandler) {
  EXPECT_EQ(GetKeyboardVector(), KeyboardInterruptHandler);
  RemoveKeyboardHandler();
  EXPECT_NE(GetKeyboardVector(), KeyboardInterruptHandler);
  DeliverKeyboardByte(0x1E);  // the system's handler takes it now
  EXPECT_EQ(Held(), std::vector<int>{});
  RemoveKeyboardHandler();  // twice, or without installing: harmless
  EXPECT_NE(GetKeyboardVector(), KeyboardInterruptHandler);
  InstallKeyboardHandler();
  DeliverKeyboardByte(0x1E);
  EXPECT_EQ(Held(), std::vector<int>{0x1E});
}

// A handler that does not end its interrupt gets nothing more.
int bytesSeen = 0;
void ForgetfulHandler() {
  ReadKeyboardData();
  bytesSeen++;
}

TEST_F(Keyboard, NoFurtherBytesUntilTheInterruptIsEnded) {
  bytesSeen = 0;
  SetKeyboardVector(ForgetfulHandler);
  DeliverKeyboardByte(0x1E);
  DeliverKeyboardByte(0x9E);
  EXPECT_EQ(bytesSeen, 1);
  EndOfInterrupt();
  DeliverKeyboardByte(0x1E);
  EXPECT_EQ(bytesSeen, 2);
  EndOfInterrupt();
}

TEST_F(Keyboard, RemovingDiscardsWhatWasTypedAheadOnTheTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  int savedStdin = dup(STDIN_FILENO);
  dup2(terminal, STDIN_FILENO);
  ASSERT_EQ(write(master, "ls\n", 3), 3);
  pollfd typed = {STDIN_FILENO, POLLIN, 0};
  ASSERT_EQ(poll(&typed, 1, 1000), 1);  // the keys wait for the shell
  RemoveKeyboardHandler();
  EXPECT_EQ(poll(&typed, 1, 0), 0);
  dup2(savedStdin, STDIN_FILENO);
  close(savedStdin);
  close(terminal);
  close(master);
}

// ---------------------------------------------------------------- sounds

std::vector<std::pair<uint64_t, int>> Tones(void (*sound)()) {
  TakeToneLog();
  uint64_t start = VirtualMilliseconds();
  sound();
  std::vector<std::pair<uint64_t, int>> tones;
  for (ToneEvent event : TakeToneLog()) tones.push_back({event.milliseconds - start, event.hertz});
  return tones;
}

using ToneList = std::vector<std::pair<uint64_t, int>>;
using Sounds = EditorRun;

TEST_F(Sounds, BeepAndTickTonesAndWaits) {
  EXPECT_EQ(Tones(SoundConfirm), (ToneList{{0, 800}, {3, 0}, {3, 500}, {33, 0}}));
  uint64_t start = VirtualMilliseconds();
  EXPECT_EQ(Tones([] {
              SoundTick();
              SoundTick();
            }),
            (ToneList{{0, 50}, {10, 0}, {90, 50}, {100, 0}}));
  EXPECT_EQ(VirtualMilliseconds() - start, 180u);  // the caller waits the silence out
}

TEST_F(Sounds, SweepsStepOneHertzAtATimeWithoutWaiting) {
  struct Case {
    void (*sound)();
    int first, last, step;
  };
  for (Case c : {Case{SoundRise, 50, 5999, 1}, {SoundFall, 6000, 51, -1}}) {
    ToneList tones = Tones(c.sound);
    ASSERT_EQ(tones.size(), 5951u);
    for (size_t i = 0; i < 5950; i++) {
      ASSERT_EQ(tones[i], (std::pair<uint64_t, int>{0, c.first + c.step * static_cast<int>(i)}));
    }
    EXPECT_EQ(tones.back(), (std::pair<uint64_t, int>{0, 0}));
  }
}

// ---------------------------------------------------------------- mouse

class Pointer : public EditorRun {
 protected:
  void SetUp() override {
    EditorRun::SetUp();
    for (int i = 0; i < kScreenBytes; i++) PutScreenByte(i, static_cast<uint8_t>(i % 251));
    before = Screen();
  }
  // Installed, coloured outline 5 and fill 6, at (x, y) and shown.
  static void ShowAt(int x, int y) {
    InstallMouseHandler();
    editor.interfaceColors[0] = 5;
    editor.interfaceColors[15] = 6;
    ColorPointerImage();
    MovePointer(x, y);
    ShowPointer();
  }
  static std::vector<uint8_t> Screen() {
    std::vector<uint8_t> screen(kScreenBytes);
    for (int i = 0; i < kScreenBytes; i++) screen[i] = GetScreenByte(i);
    return screen;
  }
  // The pixels that differ from the screen before, as (x, y) pairs.
  std::vector<std::pair<int, int>> Changed() const {
    std::vector<std::pair<int, int>> changed;
    for (int i = 0; i < kScreenBytes; i++) {
      if (GetScreenByte(i) != before[i]) changed.push_back({i % kScreenWidth, i / kScreenWidth});
    }
    return changed;
  }
  // Whether the pointer's pixels are on the screen at (x, y).
  static bool DrawnAt(int x, int y) {
    return GetScreenPixel(x, y) == 5 && GetScreenPixel(x + 1, y + 1) == 6 &&
           GetScreenPixel(x + 2, y + 7) == 5;
  }
  std::vector<uint8_t> before;
};

TEST_F(Pointer, InstallConfinesThePointerAndStartsHiddenInTheMiddle) {
  InstallMouseHandler();
  MouseDriverState driver = MouseDriverNow();
  EXPECT_EQ(driver.minHorizontal, 0);
  EXPECT_EQ(driver.maxHorizontal, 626);
  EXPECT_EQ(driver.minVertical, 0);
  EXPECT_EQ(driver.maxVertical, 192);
  EXPECT_EQ(pointerX, 160);
  EXPECT_EQ(pointerY, 100);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(Pointer, DriverEventsMoveItInHalfPixelsWithinTheRange) {
  ShowAt(160, 100);
  DeliverMouseEvent(321, 50, 0);  // odd half pixels fall to the left
  EXPECT_EQ(pointerX, 160);
  EXPECT_EQ(pointerY, 50);
  EXPECT_TRUE(DrawnAt(160, 50));
  EXPECT_FALSE(DrawnAt(160, 100));
  DeliverMouseEvent(5000, 5000, 0);  // kept in the range: the arrow stays whole
  EXPECT_EQ(pointerX, 313);
  EXPECT_EQ(pointerY, 192);
  EXPECT_TRUE(DrawnAt(313, 192));
  HidePointer();
  EXPECT_TRUE(Changed().empty());
}

TEST_F(Pointer, ButtonEventsSetFlagsAndRedrawOnlyWhenMoved) {
  ShowAt(100, 100);
  std::vector<uint8_t> shown = Screen();
  struct Case {
    int condition;
    int left, right, middle;
  };
  for (Case c : {Case{kLeftPressed, 1, 0, 0},
                 {kRightPressed, 1, 1, 0},
                 {kLeftReleased, 0, 1, 0},
                 {kMiddlePressed, 0, 1, 1},
                 {kRightReleased | kMiddleReleased, 0, 0, 0},
                 {kLeftPressed | kLeftReleased, 1, 0, 0}}) {  // both: pressed
    MouseEventHandler(c.condition, 200, 100);
    EXPECT_EQ(leftButton, c.left) << c.condition;
    EXPECT_EQ(rightButton, c.right) << c.condition;
    EXPECT_EQ(middleButton, c.middle) << c.condition;
    EXPECT_EQ(Screen(), shown) << c.condition;
  }
  // Through the driver: a press with a movement moves and presses.
  DeliverMouseEvent(300, 60, kRightPressed);
  EXPECT_EQ(rightButton, 1);
  EXPECT_TRUE(DrawnAt(150, 60));
}

TEST_F(Pointer, NearTheCornerOnlyTheVisiblePartIsSavedAndDrawn) {
  ShowAt(316, 195);
  std::vector<std::pair<int, int>> changed = Changed();
  for (auto [x, y] : changed) {
    EXPECT_TRUE(x >= 316 && y >= 195) << x << "," << y;
  }
  // Rows 0..4 of the arrow within columns 0..3: outline and fill pixels.
  EXPECT_EQ(changed.size(), 17u);
  HidePointer();
  EXPECT_TRUE(Changed().empty());
}

TEST_F(Pointer, ShowAndHideAreASwitchThatNeedsTheHandler) {
  ShowPointer();  // not installed: nothing
  EXPECT_TRUE(Changed().empty());
  InstallMouseHandler();
  HidePointer();  // it was never shown: nothing to put back
  EXPECT_TRUE(Changed().empty());
  ShowPointer();
  ShowPointer();
  EXPECT_FALSE(Changed().empty());
  HidePointer();
  EXPECT_TRUE(Changed().empty());
  MovePointer(20, 30);  // hidden: the screen stays
  EXPECT_TRUE(Changed().empty());
  EXPECT_EQ(MouseDriverNow().horizontal, 40);
  RemoveMouseHandler();
  MovePointer(50, 50);
  ShowPointer();
  EXPECT_EQ(pointerX, 20);
  EXPECT_TRUE(Changed().empty());
}

TEST_F(Pointer, AFillNearestWhiteAt255IsTransparent) {
  Palette palette;
  for (int i = 0; i < kPaletteBytes; i++) palette.colors[i] = static_cast<uint8_t>(i / 3);
  ChooseInterfaceColors(palette);
  ASSERT_EQ(editor.interfaceColors[15], 255);
  InstallMouseHandler();
  ColorPointerImage();
  MovePointer(40, 40);
  ShowPointer();
  std::vector<std::pair<int, int>> changed = Changed();
  EXPECT_EQ(changed.size(), 21u);  // the outline alone
  for (auto [x, y] : changed) EXPECT_EQ(GetScreenPixel(x, y), 0);
}

TEST_F(Pointer, InRectIncludesItsBounds) {
  InstallMouseHandler();
  struct Case {
    int x, y, inside;
  };
  for (Case c : {Case{1, 1, 1}, {256, 128, 1}, {0, 1, 0}, {257, 128, 0}, {100, 129, 0}}) {
    MovePointer(c.x, c.y);
    EXPECT_EQ(PointerInRect(1, 1, 256, 128), c.inside) << c.x << "," << c.y;
  }
}

// ---------------------------------------------------------------- scripts

using Script = EditorRun;

// Waits as the editor does until a flag reads the value; the virtual time
// it took.
uint64_t WaitFor(const std::atomic<int32_t>& flag, int value) {
  uint64_t start = VirtualMilliseconds();
  while (flag != value) WaitForInterrupt();
  return VirtualMilliseconds() - start;
}

TEST_F(Script, StepsComeOnePerTickAndWaitsPutThemOff) {
  SetHeadlessScript(
      "# a key held for 100 ms, then a click\n"
      "down grey-left\n"
      "wait 100\n"
      "up grey-left   # released\n"
      "move 30 40\n"
      "press left\n"
      "release left\n"
      "down esc\n");
  ASSERT_EQ(MousePresent(), 1);
  InstallKeyboardHandler();
  InstallMouseHandler();
  EXPECT_EQ(WaitFor(editor.keyDown[kKeyLeft], 1), 1u);  // the prefix and the key, one step
  EXPECT_EQ(WaitFor(editor.keyDown[kKeyLeft], 0), 100u);
  EXPECT_EQ(WaitFor(leftButton, 1), 2u);
  EXPECT_EQ(pointerX, 30);
  EXPECT_EQ(pointerY, 40);
  EXPECT_EQ(WaitFor(leftButton, 0), 1u);
  EXPECT_EQ(WaitFor(editor.keyDown[kKeyEsc], 1), 1u);
  // Esc is left held: the program has its waits to see it, and one that
  // waits on has run out.
  testing::internal::CaptureStderr();
  uint64_t start = VirtualMilliseconds();
  Outcome outcome = RunCatchingExit([] {
    for (;;) WaitForInterrupt();
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Script ran out while the program waited"),
            0u);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, kScriptRanOutStatus);
  EXPECT_EQ(VirtualMilliseconds() - start, kEscGraceWaits + 1u);
}

// Without Esc held, or with it let go again, the first wait past the last
// step has run out.
TEST_F(Script, AScriptWithoutEscHeldRunsOutAtTheFirstWaitPastItsEnd) {
  struct Case {
    const char* script;
    uint64_t waits;  // the steps' and the one that finds none
  };
  for (Case c : {Case{"down a\n", 2}, {"down esc\nup esc\n", 3}, {"byte 1\nbyte 0x81\n", 3}}) {
    SetHeadlessScript(c.script);
    testing::internal::CaptureStderr();
    uint64_t start = VirtualMilliseconds();
    Outcome outcome = RunCatchingExit([] {
      for (;;) WaitForInterrupt();
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.status, kScriptRanOutStatus) << c.script;
    EXPECT_EQ(VirtualMilliseconds() - start, c.waits) << c.script;
  }
}

// A close step closes the window, ends a key wait, and leaves the program
// its waits to see it, as Esc held does.
TEST_F(Script, ACloseStepEndsAKeyWaitAndLeavesTheProgramItsWaits) {
  SetHeadlessScript("wait 5\nclose\n");
  uint64_t start = VirtualMilliseconds();
  WaitForKey();
  EXPECT_TRUE(WindowCloseAsked());
  EXPECT_EQ(VirtualMilliseconds() - start, 5u);
  testing::internal::CaptureStderr();
  start = VirtualMilliseconds();
  Outcome outcome = RunCatchingExit([] {
    for (;;) WaitForInterrupt();
  });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.status, kScriptRanOutStatus);
  EXPECT_EQ(VirtualMilliseconds() - start, kEscGraceWaits + 1u);
}

TEST_F(Script, StepsDueDuringATimedWaitRunInIt) {
  SetHeadlessScript("wait 020\ndown a\nwait 30\nbyte 0x9E\n");  // the release of a
  InstallKeyboardHandler();
  WaitMilliseconds(25);
  EXPECT_EQ(editor.keyDown[0x1E], 1);
  WaitMilliseconds(25);
  EXPECT_EQ(editor.keyDown[0x1E], 0);
}

TEST_F(Script, DumpsTheScreenAsAPng) {
  TempDir dir;
  SetHeadlessScript("dump " + dir.File("screen.png") + "\n");
  WaitForInterrupt();
  EXPECT_EQ(ReadFileBytes(dir.File("screen.png")).substr(1, 3), "PNG");
}

// The run ends at the dump: a screen that was asked for and not kept is no
// success.
TEST_F(Script, ADumpThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  struct Case {
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {dir.File("missing/screen.png"), "No such file or directory"},
      {dir.path, "Is a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    SetHeadlessScript("dump " + c.file + "\ndown esc\n");
    testing::internal::CaptureStderr();
    Outcome outcome = RunCatchingExit([] { WaitForInterrupt(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot write " + c.file + ": " + c.reason + "\n");
    EXPECT_TRUE(outcome.exited) << c.file;
    EXPECT_EQ(outcome.status, kBadScriptStatus) << c.file;
  }
}

TEST_F(Script, NoScriptNoMouse) {
  EXPECT_EQ(MousePresent(), 0);
  WaitForInterrupt();  // and no end of the run either
}

TEST_F(Script, ABadLineEndsTheRunNamingIt) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"down a\njump 3\n", "Script line 2: unknown step: jump 3\n"},
      {"down shift-lock\n", "Script line 1: unknown key: down shift-lock\n"},
      {"up 128\n", "Script line 1: unknown key: up 128\n"},
      {"byte 256\n", "Script line 1: not a byte: byte 256\n"},
      {"move 3\n", "Script line 1: wrong number of words: move 3\n"},
      {"press thumb\n", "Script line 1: unknown button: press thumb\n"},
      {"wait -5\n", "Script line 1: not a number of milliseconds: wait -5\n"},
      {"down a b\n", "Script line 1: wrong number of words: down a b\n"},
      {"wait\n", "Script line 1: wrong number of words: wait\n"},
      {"close now\n", "Script line 1: wrong number of words: close now\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    Outcome outcome = RunCatchingExit([&] { SetHeadlessScript(c.script); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(outcome.status, kBadScriptStatus) << c.script;
  }
}

}  // namespace
}  // namespace tintor
