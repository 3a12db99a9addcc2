// What a backend adds to the shared device state: how a mode change is
// shown, how the program waits, and how the process ends. Backends install
// their hooks at start; the headless hooks are in place from the outset.
#pragma once

struct BackendHooks {
  void (*modeChanged)(int mode);  // after the mode number and frame are set
  void (*waitForInterrupt)();
  void (*waitForKey)();
  void (*exit)(int status);  // must not return
};

// The hooks must outlive the program (a static object).
void InstallBackend(const BackendHooks& hooks);

// The headless hooks, the default backend.
extern const BackendHooks headlessHooks;
