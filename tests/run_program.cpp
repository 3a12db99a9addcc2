// Runs a built tool as a whole process with no display.
#include "tests/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

// In the child: no display, standard input from /dev/null (a key wait never
// blocks), the end signals at their default action as from a terminal
// (whatever the test's own starter ignored), in the directory given.
[[noreturn]] static void ExecProgram(const std::string& binary,
                                     const std::vector<std::string>& arguments,
                                     const std::string& directory) {
  if (!std::freopen("/dev/null", "r", stdin)) _exit(127);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) std::signal(signal, SIG_DFL);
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

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                      const std::string& directory, int stream, std::string* errors) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  // Standard error goes to a file, read once the program has ended.
  FILE* errorFile = errors ? std::tmpfile() : nullptr;
  if (errors && !errorFile) std::abort();
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], stream);
    if (errorFile) dup2(fileno(errorFile), STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ExecProgram(binary, arguments, directory);
  }
  close(pipeEnds[1]);
  ProgramRun run{0, ""};
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, got);
  close(pipeEnds[0]);
  run.status = WaitForProgram(child);
  if (errorFile) {
    std::rewind(errorFile);
    errors->clear();
    int c;
    while ((c = std::fgetc(errorFile)) != EOF) errors->push_back(static_cast<char>(c));
    std::fclose(errorFile);
  }
  return run;
}

pid_t StartProgram(const std::string& binary, const std::vector<std::string>& arguments,
                   const std::string& directory, const std::string& errorFile) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (!errorFile.empty()) {
      int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (errors < 0) _exit(127);
      dup2(errors, STDERR_FILENO);
    }
    ExecProgram(binary, arguments, directory);
  }
  return child;
}

int WaitForProgram(pid_t child) {
  int status;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
