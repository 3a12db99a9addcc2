// The editor's main loop and its key commands.
#pragma once

namespace tintor {

// Until Esc is held (or the window is closed).
void MainLoop();
// At most one key command: the first key held in the order of the table;
// the keys of map mode are passed over in normal mode.
void PollKeys();

}  // namespace tintor
