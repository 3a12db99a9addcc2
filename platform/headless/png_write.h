// A frame as a PNG file, for looking at a headless run's screen.
#pragma once

#include "platform/frame.h"

// Writes a frame as a 320x200 indexed PNG, its palette the colours of its
// DAC; false, with errno saying why, when the file cannot be made or
// written whole.
bool WriteFramePng(const char* path, const ShownFrame& frame);
