// tintor's command line, the loading of its palette, colormap and font, the
// start of keyboard and mouse input, the save with its backup, the orderly
// end, and the run from start to end.
#include "editor/tintor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/drawing.h"
#include "editor/editor_state.h"
#include "editor/emergency_save.h"
#include "editor/keyboard.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "lib/alloc.h"
#include "lib/fatal_error.h"
#include "lib/file_io.h"
#include "lib/save_file.h"
#include "lib/vga.h"
#include "platform/platform.h"

namespace tintor {

void PrintUsage() {
  EnterTextMode();
  std::printf("TINTOR colormap editor\n");
  std::printf("USAGE:  tintor -<flags> <palette> <colormap> <fontfile>\n");
  std::printf("Valid flags are:\n\n");
  std::printf("                -Ppath - specify destination directory for finished files\n");
  std::printf("                -S     - saturation mapping only (to white)\n");
  std::printf("                -I     - intensity mapping only (to black)\n");
  std::printf("                -H     - Display palette entries as HSV\n");
  std::printf("\n                         default operation is both saturation and intensity\n");
}

// After a flag letter the scan resumes this many characters on.
static constexpr size_t kFlagSkip = 20;

int ParseArguments(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return -1;
  }
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; next++) {
    char* argument = argv[next];
    size_t length = std::strlen(argument);
    for (char* c = argument; *c; c++) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    for (size_t j = 1; j < length; j++) {
      switch (argument[j]) {
        case 'H': showHsv = 1; j += kFlagSkip; break;
        case 'I': doSaturation = 0; j += kFlagSkip; break;
        case 'S': doIntensity = 0; j += kFlagSkip; break;
        case 'P':
          if (j + 1 < length) j += kFlagSkip;  // the path is passed over
          break;
        default: PrintUsage(); return -1;
      }
    }
  }
  if (argc - next < 3) {
    PrintUsage();
    return -1;
  }
  editor.paletteFileName = argv[next];
  editor.colormapFileName = argv[next + 1];
  editor.fontFileName = argv[next + 2];
  return 0;
}

// Any fatal end from here on releases the keyboard and the mouse first.
static void ReleaseInput() {
  RemoveKeyboardHandler();
  RemoveMouseHandler();
}

// A regular file, or a character device that reads as one (/dev/null,
// /dev/zero). Anything else is refused at once: a FIFO would wait for a
// writer for ever.
static int OpenInput(const char* name) {
  int handle = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) FatalError("Error opening %s: %s", name, std::strerror(errno));
  struct stat status;
  if (fstat(handle, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode))) {
    close(handle);
    FatalError("Error opening %s: Not a regular file", name);
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return handle;
}

static off_t OpenLength(int handle) {
  struct stat status;
  if (fstat(handle, &status) != 0) FatalError("File read failure");
  return status.st_size;
}

// The first length bytes of a file into a new buffer of that length.
static uint8_t* ReadWhole(int handle, int32_t length) {
  auto* buffer = static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(length)));
  ReadExact(handle, buffer, length);
  return buffer;
}

static void LoadColormap() {
  const char* name = editor.colormapFileName.c_str();
  int handle = OpenInput(name);
  off_t length = OpenLength(handle);
  if (length < 256) {
    FatalError("Colormap %s holds no whole level: %lld bytes, a level is 256", name,
               static_cast<long long>(length));
  }
  if (length / 256 > kMaxShownLevels) {
    FatalError("Colormap %s holds %lld levels: the screen shows at most %d", name,
               static_cast<long long>(length / 256), kMaxShownLevels);
  }
  editor.colormapBytes = static_cast<int32_t>(length);
  editor.colormap = ReadWhole(handle, editor.colormapBytes);
  editor.undoColormap = static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(length)));
  close(handle);
  editor.levelCount = editor.colormapBytes / 256;
}

// Only as much of the font as holds the glyphs the editor draws; a shorter
// file draws blank past its end.
static void LoadFont() {
  const char* name = editor.fontFileName.c_str();
  int handle = OpenInput(name);
  off_t length = OpenLength(handle);
  if (length == 0) ReportFileFailure(name, "the file is empty");
  editor.fontLength = static_cast<int32_t>(std::min<off_t>(length, kFontBytes));
  editor.font = ReadWhole(handle, editor.fontLength);
  close(handle);
}

void StartMouse() {
  if (!MousePresent()) FatalError("Mouse not available");
  InstallMouseHandler();
  ColorPointerImage();
}

void LoadEditorFiles() {
  InstallKeyboardHandler();
  SetFatalCleanup(ReleaseInput);
  int palette = OpenInput(editor.paletteFileName.c_str());
  ReadExact(palette, editor.palette, kPaletteBytes);
  close(palette);
  LoadColormap();
  LoadFont();
  ChooseInterfaceColors(editor.palette);
  StartMouse();
  editor.cursor[0] = editor.cursor[1] = editor.cursor[2] = 0;
  editor.columnFlags = static_cast<uint8_t*>(AllocOrDie(256));
  editor.levelFlags = static_cast<uint8_t*>(AllocOrDie(static_cast<uint32_t>(editor.levelCount)));
  editor.usableColors = static_cast<uint8_t*>(AllocOrDie(256));
  editor.mapMode = 0;
  editor.rangeAnchor = -1;
}

// Before the first save of the run that succeeds, the colormap file as it is
// on disk becomes "<colormap file>.bak" (the name cut to fit), replacing the
// backup of an earlier run. With no file on disk, or one that is not a regular file (a device is
// written directly), there is nothing to keep.
static bool KeepBackup(const char* name, std::string* reason) {
  if (editor.backupKept) return true;
  struct stat status;
  if (stat(name, &status) == 0 ? !S_ISREG(status.st_mode) : errno == ENOENT) return true;
  std::string backup = NameBeside(editor.colormapFileName, ".bak");
  if (KeepWholeCopy(name, backup.c_str(), true, reason)) return true;
  *reason = "cannot keep " + backup + ": " + *reason;
  return false;
}

bool SaveColormap() {
  const char* name = editor.colormapFileName.c_str();
  std::string reason;
  if (KeepBackup(name, &reason) &&
      ReplaceWholeFile(name, editor.colormap, editor.colormapBytes, true, &reason)) {
    editor.backupKept = true;  // what is on disk now is the run's own
    MarkColormapSaved();
    return true;
  }
  std::fprintf(stderr, "tintor: cannot save %s: %s\n", name, reason.c_str());
  return false;
}

// The orderly end, with status 0 after Esc and 1 after a usage error.
[[noreturn]] static void ExitEditor(int status) {
  if (CurrentVideoMode() == kGraphicsMode) EnterTextMode();
  RemoveKeyboardHandler();
  RemoveMouseHandler();
  SetFatalCleanup(nullptr);
  std::printf("Clean Exit\n");
  PlatformExit(status);
}

void ExitEditor() { ExitEditor(0); }

int TintorMain(int argc, char** argv) {
  if (ParseArguments(argc, argv) != 0) ExitEditor(1);
  SetWindowTitle(("tintor - " + editor.colormapFileName).c_str());
  LoadEditorFiles();
  PrepareEmergencySave();
  DrawEditorScreen();
  MovePointer(160, 100);
  ShowPointer();
  MainLoop();
  // A window closed is no choice to lose the edits, as Esc is.
  if (WindowCloseAsked()) EmergencySave();
  ExitEditor();
}

}  // namespace tintor
