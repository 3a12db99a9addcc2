// The window module's entry, looked up by name when a tool loads it.
#include <type_traits>

#include "platform/sdl/sdl_backend.h"
#include "platform/window_contract.h"

extern "C" void KitRunInWindow(const WindowServices& tool, ToolProgram program, int argc,
                               char** argv, ToolSound sound) {
  static_assert(std::is_same_v<WindowEntry, decltype(&KitRunInWindow)>);
  if (SdlDisplayFound()) RunSdlBackend(tool, program, argc, argv, sound);
}
