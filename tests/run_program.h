// Runs a built tool as a whole process, as a script would: no display,
// standard output (or the stream given) captured, in a directory of the
// test's choosing.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

struct ProgramRun {
  int status;          // exit status, or 128 + signal number
  std::string output;  // what it wrote on the captured stream
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory, int stream = STDOUT_FILENO);
