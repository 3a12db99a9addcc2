// Runs a built tool as a whole process, as a script would: no display,
// standard output (or the stream given) captured, in a directory of the
// test's choosing; standard error too when a place for it is given.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

struct ProgramRun {
  int status;          // exit status, or 128 + signal number
  std::string output;  // what it wrote on the captured stream
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory, int stream = STDOUT_FILENO,
                      std::string* errors = nullptr);

// What RunProgramWith gives a run instead of RunProgram's standard input
// from /dev/null and standard output captured.
struct ProgramStreams {
  const std::string* input = nullptr;  // fed to standard input through a pipe
  bool closedOutput = false;           // standard output closed
  bool readerGone = false;             // standard output a pipe no one reads any more
  unsigned secondsAllowed = 0;         // ended by SIGALRM (status 142) after these, if not 0
};

// As RunProgram, with the streams given; standard error is captured when a
// place for it is given.
ProgramRun RunProgramWith(const std::string& binary, const std::vector<std::string>& arguments,
                          const std::string& directory, const ProgramStreams& streams,
                          std::string* errors = nullptr);

// Starts a built tool as RunProgram does, standard output thrown away (and
// standard error written to the file named, when one is), and gives its
// process id without waiting.
pid_t StartProgram(const std::string& binary, const std::vector<std::string>& arguments,
                   const std::string& directory, const std::string& errorFile = "");
// Waits for a started program: its exit status, or 128 + signal number.
int WaitForProgram(pid_t child);
