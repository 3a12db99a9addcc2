// Scripted input for headless runs: the parsed steps and their delivery,
// one step per tick of virtual time. The format is in headless.h.
#pragma once

#include <cstdint>
#include <string>

// Parses the text and makes it the pending script, its first step due at the
// next tick after now; a bad line ends the run with its message and
// kBadScriptStatus.
void LoadScript(const std::string& text, uint64_t now);
void UnloadScript();
bool ScriptLoaded();
// Key presses the script has sent so far (bytes below 0x80 other than
// prefixes).
uint64_t ScriptKeyPresses();

// Runs the next step when it is due at this virtual time. Returns false
// when a script is loaded and has no steps left.
bool RunDueScriptStep(uint64_t now);
