// Scripted input for headless runs: the parsed steps and their delivery,
// one step per tick of virtual time.
//
// One step per line, "#" starts a comment:
//   down KEY | up KEY   press or release a key: a name (esc, a..z, 0..9,
//                       space, enter, tab, backspace, minus, equals, lshift,
//                       rshift, ctrl, alt, up, down, left, right, f1..f10;
//                       grey-up, grey-down, grey-left, grey-right send the
//                       0xE0 prefix first) or a scan code 1..127
//   byte N              one raw byte from the keyboard (0..255)
//   move X Y            the pointer to screen pixel (X, Y)
//   press B | release B a button: left, right or middle
//   wait MS             the next step comes MS milliseconds later
//   dump FILE           the screen as a PNG, in the colours of the DAC
//   close               the window closed, as by its user
// Numbers are decimal, or hexadecimal after "0x". A step is due one tick
// after the one before, or later after a "wait". A bad line, and a dump
// that cannot be written, end the run with a message and kBadScriptStatus;
// a program that waits for an interrupt when no step is left ends with a
// message and kScriptRanOutStatus, unless the script left Esc held or
// closed the window: then the program has kEscGraceWaits more waits to look
// at its keys or the window, and end.
#pragma once

#include <cstdint>
#include <string>

constexpr int kBadScriptStatus = 2;
// The most a script file may hold (1 MiB, some 100 000 steps); a larger
// one, or one that is not a regular file, is refused with kBadScriptStatus.
constexpr int kMaxScriptBytes = 1 << 20;
constexpr int kScriptRanOutStatus = 3;
// A program looks at its keys within a few waits; one still waiting after
// this many with Esc held waits for input that never comes.
constexpr int kEscGraceWaits = 1000;

// Parses the text and makes it the pending script, its first step due at the
// next tick after now; a bad line ends the run with its message and
// kBadScriptStatus.
void LoadScript(const std::string& text, uint64_t now);
void UnloadScript();
bool ScriptLoaded();
// Key presses the script has sent so far that a PC keyboard's BIOS would
// have put in its buffer (modifier and lock keys alone are not).
uint64_t ScriptKeyPresses();

// Runs the next step when it is due at this virtual time. Returns false
// when a script is loaded and has no steps left.
bool RunDueScriptStep(uint64_t now);
// For a program that waits for an interrupt when no step is left: whether
// the script has run out. With Esc held or the window closed the first
// kEscGraceWaits such waits are not, so that the program's next look at its
// keys or the window finds them.
bool ScriptRanOut();
