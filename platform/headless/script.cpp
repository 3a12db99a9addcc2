// Scripted input for headless runs: parses the script into steps and runs
// them one at a time as virtual time reaches them, so a script always gives
// the same run.
#include "platform/headless/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/headless/png_write.h"

namespace {

// The nine verbs of a script come down to six actions: "down", "up" and "byte" all become kBytes,
// and "press" and "release" both become kButtons.
enum class Action { kBytes, kMove, kButtons, kWait, kDump, kClose };

struct Step {
  Action action;
  std::vector<uint8_t> bytes;  // kBytes
  int x = 0, y = 0;            // kMove; kButtons: x holds the condition bits
  int milliseconds = 0;        // kWait
  std::string file;            // kDump
};

struct KeyName {
  const char* name;
  uint8_t code;
  bool grey;  // sent after the 0xE0 prefix
};

constexpr uint8_t kEscCode = 0x01;  // its release is 0x81

// The grey arrows share their codes with the plain ones; only the prefix byte that ParseLine puts
// first tells them apart.
const KeyName kKeyNames[] = {
    {"esc", kEscCode, false},   {"minus", 0x0C, false},    {"equals", 0x0D, false},
    {"backspace", 0x0E, false}, {"tab", 0x0F, false},      {"enter", 0x1C, false},
    {"ctrl", 0x1D, false},      {"lshift", 0x2A, false},   {"rshift", 0x36, false},
    {"alt", 0x38, false},       {"space", 0x39, false},    {"up", 0x48, false},
    {"left", 0x4B, false},      {"right", 0x4D, false},    {"down", 0x50, false},
    {"grey-up", 0x48, true},    {"grey-left", 0x4B, true}, {"grey-right", 0x4D, true},
    {"grey-down", 0x50, true},
};

// The letters by keyboard row, and the digits 1..9, 0.
const char* const kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Scan codes run on along a row, so a letter's code is its row's start plus its place: "e" is 0x10
// + 2 = 0x12.
const uint8_t kLetterRowStart[] = {0x10, 0x1E, 0x2C};

std::vector<Step> steps;
size_t nextStep = 0;
uint64_t lastRun = 0;  // the virtual time of the last step run
uint64_t waited = 0;   // milliseconds of waits since then
bool loaded = false;
// Neither loading nor unloading a script resets this, so a caller compares it with an earlier
// value, as HeadlessWaitForKey does.
uint64_t keyPresses = 0;
bool escHeld = false;      // the last Esc byte sent was its press
int waitsWithEscLeft = 0;  // waits with Esc held since the last step ran
bool closed = false;       // the script closed the window

[[noreturn]] void BadLine(int line, const std::string& text, const char* problem) {
  std::fprintf(stderr, "Script line %d: %s: %s\n", line, problem, text.c_str());
  std::fflush(stderr);
  PlatformExit(kBadScriptStatus);
}

// Decimal, or hexadecimal after "0x".
bool ParseNumber(const std::string& word, int low, int high, int* value) {
  char* end;
  bool hex = word.rfind("0x", 0) == 0;
  // Base 10 is named outright, so a leading zero does not mean octal: "010" is ten.
  long number = std::strtol(word.c_str(), &end, hex ? 16 : 10);
  // An empty word would otherwise pass as 0, since strtol then stops at the terminator. Trailing
  // letters leave end short of it, and a number too large for long comes back as the type's limit,
  // which the range check refuses.
  if (word.empty() || *end != '\0' || number < low || number > high) return false;
  *value = static_cast<int>(number);
  return true;
}

// The scan code of a key and whether it is grey; false for an unknown key.
bool ParseKey(const std::string& word, uint8_t* code, bool* grey) {
  *grey = false;
  for (const KeyName& key : kKeyNames) {
    if (word == key.name) {
      *code = key.code;
      *grey = key.grey;
      return true;
    }
  }
  // A single digit is taken as the key with that label, so scan codes 1 to 9 need another
  // spelling: "5" gives 0x06, "0x5" gives 0x05.
  if (word.size() == 1 && word[0] >= '1' && word[0] <= '9') {
    *code = static_cast<uint8_t>(0x02 + word[0] - '1');
    return true;
  }
  if (word == "0") {
    *code = 0x0B;
    return true;
  }
  if (word.size() == 1) {
    for (int row = 0; row < 3; row++) {
      for (int i = 0; kLetterRows[row][i]; i++) {
        if (kLetterRows[row][i] == word[0]) {
          *code = static_cast<uint8_t>(kLetterRowStart[row] + i);
          return true;
        }
      }
    }
  }
  if (word == "f10") {
    *code = 0x44;
    return true;
  }
  if (word.size() == 2 && word[0] == 'f' && word[1] >= '1' && word[1] <= '9') {
    *code = static_cast<uint8_t>(0x3B + word[1] - '1');
    return true;
  }
  int number;
  // The limit is 127 because bit 7 marks a release and is added by ParseLine.
  if (ParseNumber(word, 1, 127, &number)) {
    *code = static_cast<uint8_t>(number);
    return true;
  }
  return false;
}

// 0 stands for an unknown button, which ParseLine turns into a bad line.
int ParseButton(const std::string& word, bool press) {
  if (word == "left") return press ? kLeftPressed : kLeftReleased;
  if (word == "right") return press ? kRightPressed : kRightReleased;
  if (word == "middle") return press ? kMiddlePressed : kMiddleReleased;
  return 0;
}

Step ParseLine(int line, const std::string& text) {
  std::istringstream words(text);
  std::string verb, first, second, extra;
  // Words that are not there stay empty, so counting the filled strings counts the words. The
  // fourth string is there to catch one too many: "move 1 2 3" gives 3 where 2 are due.
  words >> verb >> first >> second >> extra;
  const int wordsAfter = verb == "close" ? 0 : verb == "move" ? 2 : 1;
  const int given = !first.empty() + !second.empty() + !extra.empty();
  if (given != wordsAfter) {
    BadLine(line, text, "wrong number of words");
  }
  Step step;
  if (verb == "down" || verb == "up") {
    uint8_t code;
    bool grey;
    if (!ParseKey(first, &code, &grey)) BadLine(line, text, "unknown key");
    step.action = Action::kBytes;
    if (grey) step.bytes.push_back(0xE0);
    // A release is the press code with bit 7 set: Esc goes from 0x01 to 0x81.
    step.bytes.push_back(verb == "up" ? code | 0x80 : code);
  } else if (verb == "byte") {
    int value;
    if (!ParseNumber(first, 0, 255, &value)) BadLine(line, text, "not a byte");
    step.action = Action::kBytes;
    step.bytes.push_back(static_cast<uint8_t>(value));
  } else if (verb == "move") {
    step.action = Action::kMove;
    if (!ParseNumber(first, -10000, 10000, &step.x) ||
        !ParseNumber(second, -10000, 10000, &step.y)) {
      BadLine(line, text, "not a position");
    }
  } else if (verb == "press" || verb == "release") {
    step.action = Action::kButtons;
    step.x = ParseButton(first, verb == "press");
    if (!step.x) BadLine(line, text, "unknown button");
  } else if (verb == "wait") {
    step.action = Action::kWait;
    if (!ParseNumber(first, 0, 100000000, &step.milliseconds)) {
      BadLine(line, text, "not a number of milliseconds");
    }
  } else if (verb == "dump") {
    step.action = Action::kDump;
    step.file = first;
  } else if (verb == "close") {
    step.action = Action::kClose;
  } else {
    BadLine(line, text, "unknown step");
  }
  return step;
}

void Run(const Step& step) {
  switch (step.action) {
    case Action::kBytes:
      for (uint8_t byte : step.bytes) {
        DeliverKeyboardByte(byte);
        // The 0xE0 prefix and releases are 0x80 or more and so do not count; a grey key pressed
        // counts once.
        if (BiosBuffersKey(byte)) keyPresses++;
        // Masking bit 7 lets both the press and the release of Esc through, and other keys leave
        // the state as it was.
        if ((byte & 0x7F) == kEscCode) escHeld = byte == kEscCode;
      }
      break;
    // The driver counts 640 units across 320 pixels, so pixel 160 becomes 320; rows are not
    // scaled. ServeMouseEvent clamps a position outside the program's range.
    case Action::kMove: DeliverMouseEvent(2 * step.x, step.y, 0); break;
    case Action::kButtons: {
      // The event repeats the driver's own position, so a button step does not also report a
      // movement.
      MouseDriverState now = MouseDriverNow();
      DeliverMouseEvent(now.horizontal, now.vertical, step.x);
      break;
    }
    case Action::kDump: {
      static ShownFrame frame;
      CaptureFrame(&frame);
      if (!WriteFramePng(step.file.c_str(), frame)) {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot write %s: %s\n", step.file.c_str(), std::strerror(errno));
        PlatformExit(kBadScriptStatus);
      }
      break;
    }
    case Action::kClose:
      closed = true;
      NoteWindowClose(true);
      break;
    case Action::kWait: break;  // taken before a step is run
  }
}

}  // namespace

void LoadScript(const std::string& text, uint64_t now) {
  // Steps are gathered apart and replace the pending script only once every line has parsed.
  std::vector<Step> parsed;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); number++) {
    std::string words = line.substr(0, line.find('#'));
    // Blank and comment lines are skipped but still numbered, so a message names the line as it
    // stands in the file.
    if (words.find_first_not_of(" \t\r") == std::string::npos) continue;
    parsed.push_back(ParseLine(number, words.substr(0, words.find_last_not_of(" \t\r") + 1)));
  }
  steps = std::move(parsed);
  nextStep = 0;
  lastRun = now;
  waited = 0;
  loaded = true;
  escHeld = false;
  waitsWithEscLeft = 0;
  closed = false;
}

void UnloadScript() {
  steps.clear();
  nextStep = 0;
  loaded = false;
  escHeld = false;
  closed = false;
}

bool ScriptLoaded() { return loaded; }

uint64_t ScriptKeyPresses() { return keyPresses; }

bool RunDueScriptStep(uint64_t now) {
  // Having no script counts as not run out, so a program without one may wait on.
  if (!loaded) return true;
  // Waits take no tick of their own: they put off the step after them.
  while (nextStep < steps.size() && steps[nextStep].action == Action::kWait) {
    // Waits in a row add up, and the sum is kept across calls until a step runs. Waits at the end
    // of a script delay nothing.
    waited += steps[nextStep++].milliseconds;
  }
  if (nextStep == steps.size()) return false;
  // After a step at 100, the next is due at 101, or at 150 after "wait 50"; "wait 0" still takes
  // one tick. A step that comes due while this thread has interrupts off stays pending and is
  // tried again at a later tick.
  if (now < lastRun + std::max<uint64_t>(1, waited) || InterruptsOffHere()) return true;
  lastRun = now;
  waited = 0;
  // The index moves on before the step runs, so a step whose handler throws is not run again.
  Run(steps[nextStep++]);
  return true;
}

// Each call with Esc held or the window closed uses up one grace wait: the first 1000 return
// false, the next true. Call it once per wait, and only after RunDueScriptStep has returned false.
bool ScriptRanOut() { return !(escHeld || closed) || ++waitsWithEscLeft > kEscGraceWaits; }
