// The emergency save of unsaved edits. Everything the save needs is made
// ready beforehand (the names, the buffers, the colormap's mode), so the save
// itself only copies and compares memory and calls open, write, link and
// close, which a signal handler may do. It keeps the colormap as it stands
// between commands: one ended in the middle of a command keeps the colormap
// from before that command.
#include "tintor/emergency_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tintor/editor_state.h"
#include "files/backups.h"
#include "files/temporary_files.h"
#include "platform/platform.h"

namespace tintor {

static const int kEndSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
// ".save.1" to ".save.<kMaxNumber>" when ".save" is taken.
static constexpr unsigned kMaxNumber = 9999;

static std::string toolPrefix;              // "<the tool's name>: ", for the messages
static std::vector<uint8_t> savedColormap;  // what the file holds, every byte of it
static std::vector<uint8_t> working;        // the file as it is kept
static std::string partName;                // written first, then linked to a free name
// The colormap file's name, and where the part after its directory starts.
static std::string colormapName;
static size_t baseStart = 0;
static std::vector<char> saveName;  // the .save file's, made in place
static mode_t colormapMode = 0600;  // the colormap's, once known
static sigset_t endSignals;
// One save at a time: a second end, on another thread, waits for the first.
static std::atomic<bool> saving{false};

// "<colormap file>.save" for 0, else with ".<number>" after it, cut as
// NameBeside cuts (which cannot run in a signal handler).
static void NameSave(unsigned number) {
  char ending[16] = ".save";
  size_t length = 5;
  if (number > 0) {
    char digits[12];
    int count = 0;
    for (; number > 0; number /= 10) digits[count++] = static_cast<char>('0' + number % 10);
    ending[length++] = '.';
    while (count > 0) ending[length++] = digits[--count];
  }
  const size_t kept = std::min(colormapName.size() - baseStart, kMaxFileName - length);
  std::memcpy(saveName.data(), colormapName.data(), baseStart + kept);
  std::memcpy(saveName.data() + baseStart + kept, ending, length);
  saveName[baseStart + kept + length] = '\0';
}

// The part file under the name of saveName: 0, EEXIST when the name is
// taken, or the error. A file system without links renames it instead,
// never over a file.
static int PutPartUnderName() {
  if (link(partName.c_str(), saveName.data()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  if (renameat2(AT_FDCWD, partName.c_str(), AT_FDCWD, saveName.data(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  return errno;
}

// The part file under the first free name of "<colormap file>.save",
// ".save.1", ".save.2"...: 0, or the error (EEXIST when every name is
// taken), saveName holding the name last tried.
static int PutPartUnderFreeName() {
  int error = EEXIST;
  for (unsigned number = 0; number <= kMaxNumber && error == EEXIST; number++) {
    NameSave(number);
    error = PutPartUnderName();
  }
  return error;
}

// The working colormap under a free name in saveName: 0, or the error,
// saveName holding the name it was meant for.
static int KeepWorking() {
  NameSave(0);
  // A file left by an earlier end goes first: a fresh one is never a link
  // that would send the bytes elsewhere.
  unlink(partName.c_str());
  int handle = open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  int error = handle < 0 ? errno : 0;
  if (error == 0 &&
      (fchmod(handle, colormapMode) != 0 || !WriteAll(handle, working.data(), working.size()))) {
    error = errno;
  }
  if (handle >= 0 && close(handle) != 0 && error == 0) error = errno;
  if (error == 0) error = PutPartUnderFreeName();
  unlink(partName.c_str());
  return error;
}

static void WriteMessage(const char* text) { WriteAll(STDERR_FILENO, text, std::strlen(text)); }

bool EmergencySave() {
  RemoveUnfinishedTemporary();
  if (savedColormap.empty()) return true;
  // No end signal on this thread can come into the save; one on another
  // thread waits until it is done, and then finds nothing unsaved.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &endSignals, &before);
  while (saving.exchange(true)) {
    const timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  bool kept = true;
  CopySettledColormap(working.data());
  if (std::memcmp(working.data(), savedColormap.data(), working.size()) != 0) {
    int error = KeepWorking();
    if (error == 0) {
      std::memcpy(savedColormap.data(), working.data(), working.size());
      WriteMessage(toolPrefix.c_str());
      WriteMessage("unsaved edits written to ");
      WriteMessage(saveName.data());
      WriteMessage("\n");
    } else {
      // The text of the error from the C library's table, as strerror gives
      // it untranslated, without strerror's locale and buffer.
      const char* reason = strerrordesc_np(error);
      WriteMessage(toolPrefix.c_str());
      WriteMessage("the unsaved edits could not be kept in ");
      WriteMessage(saveName.data());
      WriteMessage(": ");
      WriteMessage(reason ? reason : "Unknown error");
      WriteMessage("\n");
      kept = false;
    }
  }
  saving.store(false);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return kept;
}

// Saves, then ends as the signal would have ended the program (it comes
// again once the handler returns), giving back the errno of the code it
// came into, as a handler must.
static void EndOnSignal(int signal) {
  const int error = errno;
  EndUnfinishedSaves();
  EmergencySave();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = error;
}

void MarkColormapSaved() {
  savedColormap.resize(ColormapFileBytes());
  CopySettledColormap(savedColormap.data());
}

void PrepareEmergencySave() {
  toolPrefix = std::string(program_invocation_short_name) + ": ";
  MarkColormapSaved();
  working.assign(savedColormap.size(), 0);
  colormapName = editor.colormapFileName;
  baseStart = colormapName.rfind('/') + 1;  // 0 without a directory
  saveName.assign(colormapName.size() + 16, '\0');
  // A name of this run's own, as two runs on one colormap may end at once;
  // a process id has at most 7 digits, so the ending has at most 12 bytes.
  partName = TemporaryPrefix(colormapName + ".save") + std::to_string(getpid()) + ".part";
  struct stat status;
  if (stat(editor.colormapFileName.c_str(), &status) == 0) colormapMode = status.st_mode & 07777;
  // Each end signal waits while another one's save runs.
  sigemptyset(&endSignals);
  for (int signal : kEndSignals) sigaddset(&endSignals, signal);
  struct sigaction action = {};
  action.sa_handler = EndOnSignal;
  action.sa_mask = endSignals;
  for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
  SetLostDisplayHandler([] { EmergencySave(); });
  // An end signal that comes while the process exits (after Esc, or a fatal
  // error) would find the colormaps destroyed: from then on it has its
  // default action. Registered after they were made, this runs before they go.
  static bool removedAtExit = false;
  if (!removedAtExit) removedAtExit = std::atexit(RemoveEmergencySave) == 0;
}

// The number of a name as NameSave makes it: 0 for ".save", N for
// ".save.N"; -1 for any other name.
static int SaveNumber(std::string_view name) {
  const size_t at = name.rfind(".save");
  if (at == std::string_view::npos) return -1;
  std::string_view number = name.substr(at + 5);
  int value = 0;
  if (!number.empty()) {
    if (!number.starts_with('.') || number.size() < 2 || number.size() > 5 || number[1] == '0') {
      return -1;
    }
    for (char digit : number.substr(1)) {
      if (digit < '0' || digit > '9') return -1;
      value = value * 10 + (digit - '0');
    }
  }
  NameSave(static_cast<unsigned>(value));
  return name == saveName.data() + baseStart ? value : -1;
}

void ReportEarlierSaves() {
  const std::string directory = colormapName.substr(0, baseStart);
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return;
  std::vector<std::pair<int, std::string>> saves;
  while (const dirent* entry = readdir(listing)) {
    const int number = SaveNumber(entry->d_name);
    if (number >= 0) saves.emplace_back(number, directory + entry->d_name);
  }
  closedir(listing);
  if (saves.empty()) return;
  std::sort(saves.begin(), saves.end());
  std::string names;
  for (const auto& save : saves) names += (names.empty() ? "" : ", ") + save.second;
  std::fprintf(stderr, "%sunsaved edits of earlier runs are kept in %s\n", toolPrefix.c_str(),
               names.c_str());
}

void RemoveEmergencySave() {
  for (int signal : kEndSignals) std::signal(signal, SIG_DFL);
  SetLostDisplayHandler(nullptr);
}

}  // namespace tintor
