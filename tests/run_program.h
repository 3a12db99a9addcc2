// Runs a built tool as a whole process, as a script would: no display,
// standard output captured, in a directory of the test's choosing.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int status;  // exit status, or 128 + signal number
  std::string output;
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory);
