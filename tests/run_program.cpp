// Runs a built tool as a whole process with no display.
#include "tests/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory, int stream) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], stream);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (!std::freopen("/dev/null", "r", stdin)) _exit(127);  // a key wait never blocks
    if (chdir(directory.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  ProgramRun run{0, ""};
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, got);
  close(pipeEnds[0]);
  int status;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
