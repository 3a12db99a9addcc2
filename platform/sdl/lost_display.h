// The end of a windowed run whose display went away: the program's
// lost-display handler, the terminal put back as it was when the run began,
// a one-line message on standard error and status kLostDisplayStatus, from
// whichever thread found the loss. Nothing is destroyed on the way out, so
// no thread is left waiting on a lock or condition that goes away.
#pragma once

constexpr int kLostDisplayStatus = 1;

// Keeps the terminal's state as the run begins and the program's
// lost-display handler's runner, and makes the X library's errors (a
// request on a window destroyed from outside) and the loss of its
// connection end the run here instead of in the library's exit().
void WatchForLostDisplay(void (*runLostDisplayHandler)());

// Ends the process; `what` says what was lost.
[[noreturn]] void EndOnLostDisplay(const char* what);
