// The SDL backend: the process's main thread owns SDL (events, window,
// presentation); the tool runs on a second thread, "the program".
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/window_contract.h"

// Whether SDL reaches a display server (X11, Wayland, ...); SDL video stays
// initialised when it does.
bool SdlDisplayFound();

// Starts the program thread and runs SDL on this one, on the tool's
// operations (which outlive the run); initialises SDL video when that has
// not been done, and opens the sound device first for a tool that sounds.
// Never returns: the process ends through the tool's platformExit from
// either thread.
[[noreturn]] void RunSdlBackend(const WindowServices& tool, ToolProgram program, int argc,
                                char** argv, ToolSound sound = ToolSound::kSilent);

// What the SDL thread has done so far, for the program thread and tests.
bool SdlWindowShown();
uint64_t SdlPresentedFrames();
bool SdlCloseRequested();  // the user asked the window to close
