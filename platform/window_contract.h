// What the window module and the tool that loads it share: the module's one
// entry, and the table of the tool's operations and state it is given there.
// The module calls nothing of the tool's but through this table (it takes
// only types and constants from the platform's headers), so the tools export
// no symbols and the module needs none of theirs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/platform.h"

struct WindowServices {
  void (*installBackend)(const BackendHooks& hooks);
  std::string (*windowTitle)();
  void (*noteWindowClose)(bool asked);
  bool (*windowCloseAsked)();
  void (*runLostDisplayHandler)();
  void (*deliverKeyboardByte)(uint8_t code);
  bool (*biosBuffersKey)(uint8_t code);
  void (*deliverMouseEvent)(int horizontal, int vertical, int buttons);
  void (*serveHeldInterrupts)();
  void (*captureFrame)(ShownFrame* frame);
  void (*convertFrame)(const uint8_t* indexes, const uint8_t* dac, uint32_t* pixels);
  void (*platformExit)(int status);  // must not return
  std::atomic<bool>* frameChanged;   // as in platform.h
};

// The module's one entry, a C function of this name: runs the program in a
// window and ends the process when SDL reaches a display server, else
// returns at once. The table outlives the run.
using WindowEntry = void (*)(const WindowServices& tool, ToolProgram program, int argc, char** argv,
                             ToolSound sound);
constexpr char kWindowEntryName[] = "KitRunInWindow";
