// The end signals of the batch tools: the unfinished temporary file of a
// save goes with the run, and a departed reader is a failed write.
#include "lib/batch_signals.h"

#include <cerrno>
#include <csignal>

#include "files/temporary_files.h"

static const int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Removes the temporary files, then ends as the signal would have ended the
// program (the signal comes again once the handler returns). The errno of
// the code it came into is given back, as a handler must.
static void EndOnSignal(int signal) {
  const int error = errno;
  EndUnfinishedSaves();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = error;
}

void HandleBatchSignals() {
  struct sigaction action = {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kEndSignals) {
    struct sigaction before;
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}
