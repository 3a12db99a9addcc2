// The window module: the SDL backend, built as a shared module that a tool
// loads only when it opens a window, so that a headless run starts without
// SDL, X, Wayland or a sound library.
#pragma once

#include <string>

#include "platform/window_contract.h"

// The tool's table for the module: the shared device state's operations.
extern const WindowServices windowServices;

// Whether this run is to open a window: a display is named (DISPLAY or
// WAYLAND_DISPLAY) and COLORMAP_KIT_HEADLESS is not set.
bool WindowWanted();

// The module's file: beside the executable (a build tree), else in the
// install tree's library folder.
std::string WindowModuleFile();

// The module's entry, from the module beside the executable or in the
// install tree's library folder; nullptr after one line on standard error
// that names the file and the reason.
WindowEntry LoadWindowEntry();
