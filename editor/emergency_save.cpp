// The emergency save of unsaved edits. Everything the save needs is made
// ready beforehand, so the save itself only compares memory and calls
// open, write, rename and close, which a signal handler may do. It runs
// while the program may be in the middle of a command, so the copy kept can
// hold that command half done.
#include "editor/emergency_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "lib/support.h"
#include "platform/platform.h"

static std::vector<uint8_t> savedColormap;  // what the file holds
static std::string saveName;                // "<colormap file>.save"
static std::string partName;                // written first, then renamed
static std::string savedMessage;
static const char kLostMessage[] = "tintor: the unsaved edits could not be kept\n";

void EmergencySave() {
  if (savedColormap.empty() ||
      std::memcmp(savedColormap.data(), editor.colormap, savedColormap.size()) == 0) {
    return;
  }
  // A file left by an earlier end goes first: a fresh one is never a link
  // that would send the bytes elsewhere.
  unlink(partName.c_str());
  int handle = open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  bool ok = handle >= 0 && WriteAll(handle, editor.colormap, savedColormap.size());
  if (handle >= 0 && close(handle) != 0) ok = false;
  ok = ok && rename(partName.c_str(), saveName.c_str()) == 0;
  if (!ok) unlink(partName.c_str());
  if (ok) {
    WriteAll(STDERR_FILENO, savedMessage.data(), savedMessage.size());
  } else {
    WriteAll(STDERR_FILENO, kLostMessage, sizeof kLostMessage - 1);
  }
}

// Saves, then ends as the signal would have ended the program.
static void EndOnSignal(int signal) {
  EmergencySave();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void MarkColormapSaved() {
  savedColormap.assign(editor.colormap, editor.colormap + editor.colormapBytes);
}

void PrepareEmergencySave() {
  MarkColormapSaved();
  saveName = editor.colormapFileName + ".save";
  partName = saveName + ".part";
  savedMessage = "tintor: unsaved edits written to " + saveName + "\n";
  // Either signal waits while the other one's save runs.
  struct sigaction action = {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  SetLostDisplayHandler(EmergencySave);
}
