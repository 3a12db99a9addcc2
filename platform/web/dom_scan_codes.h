// The browser's keys (KeyboardEvent.code, which names the key's place on
// the keyboard whatever its layout) as the PC keyboard controller delivers
// them: scan-code set 1, the codes the window gives its program too.
#pragma once

#include <cstdint>

#include "platform/scan_set.h"

// The bytes of the key's press (sent again for every auto-repeat) and of
// its release; 0 for keys the PC keyboard lacks.
int DomPressCodes(const char* code, uint8_t bytes[kMaxScanBytes]);
int DomReleaseCodes(const char* code, uint8_t bytes[kMaxScanBytes]);
