// One key from a terminal, for a key wait without a window.
#pragma once

// When fd is a terminal: waits for one key, read raw (no line editing, no
// echo), takes the whole escape sequence an arrow or function key sends,
// throws away whatever else was typed, and puts the terminal back as it
// was, also when SIGHUP, SIGINT (Ctrl-C), SIGQUIT or SIGTERM ends the
// program during the wait. Returns at once when fd is not a terminal.
void WaitForTerminalKey(int fd);
