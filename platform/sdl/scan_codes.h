// SDL's keys as the PC keyboard controller delivers them: scan-code set 1,
// the codes a program reading port 0x60 (or hooking interrupt 9) sees.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

#include "platform/scan_set.h"

// The bytes the PC keyboard controller delivers, in scan-code set 1, when the
// key is pressed (also sent again for every auto-repeat) and when it is released.
// Returns the number of bytes written (0 for keys the PC keyboard lacks).
int PressCodes(SDL_Scancode key, uint8_t bytes[kMaxScanBytes]);
int ReleaseCodes(SDL_Scancode key, uint8_t bytes[kMaxScanBytes]);
