// A frame as a PNG file, for looking at a headless run's screen.
#pragma once

#include "platform/frame.h"

// Writes a frame as a 320x200 RGB PNG in the colours of its DAC.
void WriteFramePng(const char* path, const ShownFrame& frame);
