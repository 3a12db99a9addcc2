// Runs a built tool as a whole process with no display.
#include "tests/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

// In the child: no display, standard input from /dev/null (a key wait never
// blocks) unless the caller has given it one, the end signals at their
// default action as from a terminal (whatever the test's own starter
// ignored), in the directory given.
[[noreturn]] static void ExecProgram(const std::string& binary,
                                     const std::vector<std::string>& arguments,
                                     const std::string& directory, bool inputGiven = false) {
  if (!inputGiven && !std::freopen("/dev/null", "r", stdin)) _exit(127);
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

// All a pipe gives until its writers close it, and the pipe closed.
static std::string ReadToEnd(int handle) {
  std::string bytes;
  char buffer[4096];
  ssize_t got;
  while ((got = read(handle, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  close(handle);
  return bytes;
}

// What a run wrote to its standard error file; the file is closed.
static std::string ReadErrorFile(FILE* errorFile) {
  std::rewind(errorFile);
  std::string bytes;
  int c;
  while ((c = std::fgetc(errorFile)) != EOF) bytes.push_back(static_cast<char>(c));
  std::fclose(errorFile);
  return bytes;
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
  ProgramRun run{0, ReadToEnd(pipeEnds[0])};
  run.status = WaitForProgram(child);
  if (errorFile) *errors = ReadErrorFile(errorFile);
  return run;
}

ProgramRun RunProgramWith(const std::string& binary, const std::vector<std::string>& arguments,
                          const std::string& directory, const ProgramStreams& streams,
                          std::string* errors) {
  int output[2];
  int input[2];
  if (pipe(output) != 0 || pipe(input) != 0) std::abort();
  if (streams.readerGone) {
    close(output[0]);
    output[0] = -1;
  }
  FILE* errorFile = errors ? std::tmpfile() : nullptr;
  if (errors && !errorFile) std::abort();
  pid_t child = fork();
  if (child == 0) {
    if (streams.closedOutput) {
      close(STDOUT_FILENO);
    } else {
      dup2(output[1], STDOUT_FILENO);
    }
    if (streams.input) dup2(input[0], STDIN_FILENO);
    if (errorFile) dup2(fileno(errorFile), STDERR_FILENO);
    for (int end : {output[0], output[1], input[0], input[1]}) close(end);
    alarm(streams.secondsAllowed);  // kept across exec
    ExecProgram(binary, arguments, directory, streams.input != nullptr);
  }
  // A writer of its own feeds the input, so that a program that writes
  // before it has read everything never waits on this one.
  pid_t writer = streams.input ? fork() : -1;
  if (writer == 0) {
    for (int end : {output[0], output[1], input[0]}) close(end);
    const std::string& bytes = *streams.input;
    for (size_t at = 0; at < bytes.size();) {
      ssize_t put = write(input[1], bytes.data() + at, bytes.size() - at);
      if (put <= 0) _exit(0);  // the program stopped reading
      at += static_cast<size_t>(put);
    }
    _exit(0);
  }
  close(input[0]);
  close(input[1]);
  close(output[1]);
  ProgramRun run{0, streams.readerGone ? "" : ReadToEnd(output[0])};
  run.status = WaitForProgram(child);
  if (writer > 0) WaitForProgram(writer);
  if (errorFile) *errors = ReadErrorFile(errorFile);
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
