// Finding a command-line argument by name.
#pragma once

// Index of the first argument (1 on) equal to name, ignoring case and a
// leading non-letter such as "-" or "/"; 0 when none is.
int FindArgument(int argc, char** argv, const char* name);
