// A fatal end on the stand-in PC.
#include "lib/fatal_end.h"

#include "base/fatal_error.h"
#include "lib/vga.h"
#include "platform/platform.h"

static void LeaveGraphicsMode() {
  if (CurrentVideoMode() == kGraphicsMode) EnterTextMode();
}

void SetPcFatalEnd() { SetFatalEnd({LeaveGraphicsMode, PlatformExit}); }
