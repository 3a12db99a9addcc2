// tintor's command line, the start of the run with its files and its
// keyboard and mouse input, the orderly end, and the run from start to end.
#include "tintor/tintor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tintor/colormap_files.h"
#include "tintor/editor_state.h"
#include "tintor/emergency_save.h"
#include "tintor/interface_colors.h"
#include "tintor/keyboard.h"
#include "tintor/main_loop.h"
#include "tintor/mouse.h"
#include "tintor/screen_layout.h"
#include "base/fatal_error.h"
#include "base/numbers.h"
#include "lib/command_line.h"
#include "lib/entry_flags.h"
#include "lib/fade_colour.h"
#include "lib/fatal_end.h"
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
  std::printf("                -Nnum  - ramps over the first num levels only\n");
  PrintFadeTermUsage();
  std::printf("                -Q     - match by perceived colour, keeping saturation\n");
  PrintEntryFlagUsage("G and H leave its column and never choose it");
  std::printf("\n                         default operation is both saturation and intensity\n");
}

// After a flag letter the scan resumes this many characters on.
static constexpr size_t kFlagSkip = 20;

int ParseArguments(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return -1;
  }
  FadeTerms fade;
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; next++) {
    char* argument = argv[next];
    size_t length = std::strlen(argument);
    for (char* c = argument; *c; c++) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    for (size_t j = 1; j < length; j++) {
      switch (argument[j]) {
        case 'H': editor.showHsv = 1; j += kFlagSkip; break;
        case 'I': editor.doSaturation = 0; j += kFlagSkip; break;
        case 'S': editor.doIntensity = 0; j += kFlagSkip; break;
        case 'N': {  // the number starts right after the letter
          int32_t count;
          const char* end;
          if (ScanDecimal(argument + j + 1, &count, &end) != DecimalScan::kNumber) {
            PrintUsage();
            return -1;
          }
          editor.rampLevels = count;
          j += kFlagSkip;
          break;
        }
        case 'F':  // a term letter and its number, as lumbrel reads them
          if (!ScanFadeTerm(argument, j, &fade)) {
            PrintUsage();
            return -1;
          }
          j += kFlagSkip;
          break;
        case 'Q': editor.perceived = true; j += kFlagSkip; break;
        case 'K':
        case 'E':  // the entry or range runs to the end of the argument
          MarkEntries(argument, argument + j + 1,
                      argument[j] == 'K' ? &editor.marks.kept : &editor.marks.excluded);
          j = length;
          break;
        case 'P':
          if (j + 1 < length) j += kFlagSkip;  // the path is passed over
          break;
        default: PrintUsage(); return -1;
      }
    }
  }
  editor.fade = fade.color;
  if (!FadeComplete(fade) || argc - next < 3) {
    PrintUsage();
    return -1;
  }
  editor.paletteFileName = argv[next];
  editor.colormapFileName = argv[next + 1];
  editor.fontFileName = argv[next + 2];
  WarnIgnoredArguments(argc, argv, next + 3, "the file names");
  return 0;
}

// Any fatal end from here on releases the keyboard and the mouse first.
static void ReleaseInput() {
  RemoveKeyboardHandler();
  RemoveMouseHandler();
}

void StartMouse() {
  if (!MousePresent()) {
    std::fprintf(stderr,
                 "%s: no window to edit in: run it in a desktop session, or give it a script "
                 "(COLORMAP_KIT_SCRIPT, see tintor(1))\n",
                 program_invocation_short_name);
    FatalError("Mouse not available");
  }
  InstallMouseHandler();
  ColorPointerImage();
}

// A -N count must lie within the colormap's levels.
static void CheckRampLevels() {
  if (!editor.rampLevels) return;
  int32_t count = *editor.rampLevels;
  if (count < 1 || count > editor.levelCount) {
    FatalError("Ramp of %d levels does not fit %s's %d levels", count,
               editor.colormapFileName.c_str(), editor.levelCount);
  }
}

// Kept and excluded entries must leave one of the palette's colours to
// choose.
static void CheckChoosableEntries() {
  ChoosableEntries(0, 255, editor.marks.kept, editor.marks.excluded, editor.paletteFileName.c_str(),
                   editor.palette.count);
}

void LoadEditorFiles() {
  InstallKeyboardHandler();
  SetFatalCleanup(ReleaseInput);
  LoadPalette();
  CheckChoosableEntries();
  LoadColormap();
  CheckRampLevels();
  LoadFont();
  ChooseInterfaceColors(editor.palette);
  StartMouse();
  editor.cursor[0] = editor.cursor[1] = editor.cursor[2] = 0;
  editor.columnFlags.assign(256, 0);
  editor.levelFlags.assign(editor.levelCount, 0);
  editor.usableColors.assign(256, 0);
  editor.mapMode = 0;
  editor.rangeAnchor = -1;
}

// The status of a run ended by Esc or its window whose unsaved edits could
// not be kept.
static constexpr int kEditsNotKeptStatus = 2;

// The orderly end: status 0 after Esc, 1 after a usage error, and
// kEditsNotKeptStatus when the unsaved edits could not be kept.
[[noreturn]] static void ExitEditor(int status) {
  if (CurrentVideoMode() == kGraphicsMode) EnterTextMode();
  RemoveKeyboardHandler();
  RemoveMouseHandler();
  SetFatalCleanup(nullptr);
  std::printf("Clean Exit\n");
  PlatformExit(status);
}

int TintorMain(int argc, char** argv) {
  SetPcFatalEnd();
  // Asking for the usage text is no run: it ends without "Clean Exit".
  AnswerHelpOrVersion(argc, argv, "tintor", PrintUsage);
  if (ParseArguments(argc, argv) != 0) ExitEditor(1);
  RefuseBadFadeColour(editor.fade);
  SetWindowTitle(("tintor - " + editor.colormapFileName).c_str());
  LoadEditorFiles();
  PrepareEmergencySave();
  ReportEarlierSaves();
  DrawEditorScreen();
  MovePointer(160, 100);
  ShowPointer();
  MainLoop();
  // Esc and a closed window alike keep the unsaved edits first.
  ExitEditor(EmergencySave() ? 0 : kEditsNotKeptStatus);
}

}  // namespace tintor
