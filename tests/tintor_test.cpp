// tintor in-process: the command line, the start-up with its failures in
// order, and the save with its backup.
#include "tintor/tintor.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tintor/colormap_files.h"
#include "tintor/editor_state.h"
#include "tintor/emergency_save.h"
#include "tintor/keyboard.h"
#include "tintor/mouse.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/engine_fixtures.h"
#include "tests/tintor_fixture.h"
#include "tests/harness.h"

namespace tintor {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// An argument list as main gets it, in storage that may be written to.
struct Arguments {
  std::vector<std::string> words;
  std::vector<char*> pointers;
  explicit Arguments(std::vector<std::string> given) : words(std::move(given)) {
    words.insert(words.begin(), "tintor");
    for (std::string& word : words) pointers.push_back(word.data());
  }
  int count() const { return static_cast<int>(pointers.size()); }
  char** vector() { return pointers.data(); }
};

const char kUsage[] =
    "TINTOR colormap editor\n"
    "USAGE:  tintor -<flags> <palette> <colormap> <fontfile>\n"
    "Valid flags are:\n\n"
    "                -Ppath - specify destination directory for finished files\n"
    "                -S     - saturation mapping only (to white)\n"
    "                -I     - intensity mapping only (to black)\n"
    "                -H     - Display palette entries as HSV\n"
    "                -Nnum  - ramps over the first num levels only\n"
    "                -FRnum - Red   term of the fade colour (0 to 255)\n"
    "                -FGnum - Green term of the fade colour\n"
    "                -FBnum - Blue  term of the fade colour\n"
    "                -Q     - match by perceived colour, keeping saturation\n"
    "                -Knum  - keep entry num (or num-num): G and H leave its column and never "
    "choose it\n"
    "                -Enum  - never choose entry num (or num-num)\n"
    "\n                         default operation is both saturation and intensity\n";

using TintorTest = EditorRun;

TEST_F(TintorTest, ArgumentsSetTheFlagsAndNames) {
  const std::string path20(20, 'p');
  struct Case {
    std::vector<std::string> arguments;
    int result;
    int saturation, intensity, hsv;
  };
  const Case cases[] = {
      {{"pal", "map", "font"}, 0, 1, 1, 0},
      {{"-S", "-H", "pal", "map", "font"}, 0, 1, 0, 1},
      {{"-SH", "pal", "map", "font"}, 0, 1, 0, 0},  // one flag an argument
      {{"-i", "-h", "pal", "map", "font"}, 0, 0, 1, 1},
      {{"-S", "-I", "pal", "map", "font"}, 0, 0, 0, 0},
      {{"-S" + std::string(19, 'x') + "H", "pal", "map", "font"}, 0, 1, 0, 0},
      {{"-S" + std::string(20, 'x') + "H", "pal", "map", "font"}, 0, 1, 0, 1},  // 21 on
      {{"-P", "pal", "map", "font"}, 0, 1, 1, 0},
      {{"-P" + path20, "pal", "map", "font"}, 0, 1, 1, 0},
      {{"-P" + path20 + "h", "pal", "map", "font"}, 0, 1, 1, 1},
      {{"-P" + path20 + "x", "pal", "map", "font"}, -1, 1, 1, 0},
      {{"-", "pal", "map", "font"}, 0, 1, 1, 0},
      {{"pal", "map", "font", "-X", "more"}, 0, 1, 1, 0},
      {{"-X", "pal", "map", "font"}, -1, 1, 1, 0},
      {{"-S", "pal", "map"}, -1, 1, 0, 0},
      {{}, -1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    ResetEditorState();
    Arguments arguments(c.arguments);
    int result = 0;
    Outcome outcome = RunCatchingExit(
        [&] { result = ParseArguments(arguments.count(), arguments.vector()); });
    std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(outcome.output, c.result ? kUsage : "") << what;
    EXPECT_EQ(editor.doSaturation, c.saturation) << what;
    EXPECT_EQ(editor.doIntensity, c.intensity) << what;
    EXPECT_EQ(editor.showHsv, c.hsv) << what;
    if (c.result == 0) {
      EXPECT_EQ(editor.paletteFileName, "pal") << what;
      EXPECT_EQ(editor.colormapFileName, "map") << what;
      EXPECT_EQ(editor.fontFileName, "font") << what;
    }
  }
  Arguments lower({"-ps", "pal", "map", "font"});
  ParseArguments(lower.count(), lower.vector());
  EXPECT_STREQ(lower.vector()[1], "-PS");  // upper-cased in place
}

// The count starts right after the N, digits required, and the scan
// resumes 21 characters after the N.
TEST_F(TintorTest, TheRampCountIsANumberAfterTheLetter) {
  struct Case {
    std::string flag;
    int result;
    std::optional<int32_t> levels;
    int hsv;
  };
  const Case cases[] = {
      {"-N32", 0, 32, 0},
      {"-n7", 0, 7, 0},
      {"-N0", 0, 0, 0},  // refused at start, not here
      {"-N-3", 0, -3, 0},
      {"-N12x", 0, 12, 0},
      {"-N5" + std::string(19, 'x') + "H", 0, 5, 1},  // 21 on
      {"-HN5", 0, std::nullopt, 1},                   // N passed over with H's 21
      {"-SN5", 0, std::nullopt, 0},
      {"-N5" + std::string(18, 'x') + "H", 0, 5, 0},  // passed over
      {"-N5" + std::string(19, 'x') + "X", -1, 5, 0},
      {"-N", -1, std::nullopt, 0},
      {"-NX", -1, std::nullopt, 0},
      {"-N4294967296", -1, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    ResetEditorState();
    Arguments arguments({c.flag, "pal", "map", "font"});
    int result = 0;
    Outcome outcome =
        RunCatchingExit([&] { result = ParseArguments(arguments.count(), arguments.vector()); });
    EXPECT_EQ(result, c.result) << c.flag;
    EXPECT_EQ(outcome.output, c.result ? kUsage : "") << c.flag;
    EXPECT_EQ(editor.rampLevels, c.levels) << c.flag;
    EXPECT_EQ(editor.showHsv, c.hsv) << c.flag;
  }
}

// Each term of the fade colour is a flag of its own, a letter and a number
// right after the F, all three or none; the scan resumes 21 characters on.
TEST_F(TintorTest, TheFadeColourTakesThreeTermsAndQItsOwnFlag) {
  using Fade = std::array<int32_t, 3>;
  const std::string zeros17(17, '0');
  struct Case {
    std::vector<std::string> flags;
    int result;
    Fade fade;  // when read
    bool perceived = false;
    int hsv = 0;
  };
  const Case cases[] = {
      {{"-FR100", "-FG100", "-FB110"}, 0, {100, 100, 110}},
      {{"-fb3", "-FR1X", "-Fg+2", "-q"}, 0, {1, 2, 3}, true},
      {{"-FR0", "-FG0", "-FB0"}, 0, {0, 0, 0}},
      {{"-FR-1", "-FG256", "-FB0"}, 0, {-1, 256, 0}},  // refused at start, not here
      {{"-FR" + zeros17 + "05H", "-FG0", "-FB0"}, 0, {5, 0, 0}, false, 1},  // 21 on
      {{"-FR" + zeros17 + "5H", "-FG0", "-FB0"}, 0, {5, 0, 0}},             // passed over
      {{"-Q"}, 0, {0, 0, 0}, true},
      {{"-QH"}, 0, {0, 0, 0}, true},  // H passed over with Q's 21
      {{"-F"}, -1, {}},
      {{"-FX1"}, -1, {}},
      {{"-FR", "-FG1", "-FB1"}, -1, {}},
      {{"-FRX", "-FG1", "-FB1"}, -1, {}},
      {{"-FR1", "-FG1", "-FB4294967296"}, -1, {}},
      {{"-FR1", "-FG1"}, -1, {}},
      {{"-FR1", "-FR2", "-FG3"}, -1, {}},  // a term given twice is one term
      {{"-FR0FG0", "-FB0"}, -1, {}},       // the first number ends the argument
  };
  for (const Case& c : cases) {
    ResetEditorState();
    std::vector<std::string> words = c.flags;
    words.insert(words.end(), {"pal", "map", "font"});
    Arguments arguments(words);
    int result = 0;
    Outcome outcome =
        RunCatchingExit([&] { result = ParseArguments(arguments.count(), arguments.vector()); });
    const std::string what = c.flags[0];
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(outcome.output, c.result ? kUsage : "") << what;
    if (c.result == 0) {
      EXPECT_EQ(editor.fade, c.fade) << what;
    }
    EXPECT_EQ(editor.perceived, c.perceived) << what;
    EXPECT_EQ(editor.showHsv, c.hsv) << what;
  }
}

// An entry or a range runs to the end of its argument; each flag may come
// again. A letter before it passes it over with its 21 characters.
TEST_F(TintorTest, KeptAndExcludedEntriesAreNumbersOrRanges) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<int> kept, excluded;
  };
  const Case cases[] = {
      {{"-K5"}, {5}, {}},
      {{"-k3-5", "-E0", "-e254-255"}, {3, 4, 5}, {0, 254, 255}},
      {{"-K1", "-K7-7", "-K2"}, {1, 2, 7}, {}},
      {{"-SK5"}, {}, {}},
      {{"-E7", "-K7"}, {7}, {7}},
  };
  for (const Case& c : cases) {
    ResetEditorState();
    std::vector<std::string> words = c.flags;
    words.insert(words.end(), {"pal", "map", "font"});
    Arguments arguments(words);
    ASSERT_EQ(ParseArguments(arguments.count(), arguments.vector()), 0) << c.flags[0];
    std::array<bool, 256> kept{}, excluded{};
    for (int e : c.kept) kept[e] = true;
    for (int e : c.excluded) excluded[e] = true;
    EXPECT_EQ(editor.marks.kept, kept) << c.flags[0];
    EXPECT_EQ(editor.marks.excluded, excluded) << c.flags[0];
  }
}

// A term outside 0..255 ends the run before any file is looked at.
TEST_F(TintorTest, ABadFadeColourIsRefusedBeforeTheFiles) {
  const std::string message = ": each term must lie within 0 to 255\n";
  const struct {
    std::vector<std::string> fade;
    std::string output;
  } cases[] = {
      {{"-FR256", "-FG0", "-FB0"}, "Bad fade colour 256, 0, 0" + message},
      {{"-FR0", "-FG-1", "-FB9"}, "Bad fade colour 0, -1, 9" + message},
      {{"-FR1", "-FG2", "-FB2147483647"}, "Bad fade colour 1, 2, 2147483647" + message},
  };
  for (const auto& c : cases) {
    ResetEditorRun();
    std::vector<std::string> words = c.fade;
    words.insert(words.end(), {"missing.pal", "missing.lmp", "missing.fnt"});
    Arguments arguments(words);
    Outcome outcome = RunCatchingExit([&] { TintorMain(arguments.count(), arguments.vector()); });
    EXPECT_EQ(outcome.status, 1) << c.output;
    EXPECT_EQ(outcome.output, c.output);
  }
}

// A usage text is a failure: the editor never ran.
TEST_F(TintorTest, AUsageErrorEndsCleanlyWithStatusOne) {
  for (const auto& words :
       {std::vector<std::string>{"-Z", "a", "b", "c"}, {"-N", "a", "b", "c"}, {"a", "b"}, {}}) {
    Arguments arguments(words);
    Outcome outcome = RunCatchingExit([&] { TintorMain(arguments.count(), arguments.vector()); });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1) << words.size() << " arguments";
    EXPECT_EQ(outcome.output, std::string(kUsage) + "Clean Exit\n");
  }
}

// The three input files in a scratch directory.
struct EditorFiles {
  TempDir dir;
  std::string palette = dir.File("pal"), colormap = dir.File("map.lmp"), font = dir.File("font");
  EditorFiles(int paletteBytes = 768, int colormapBytes = 64 * 256, int fontBytes = 6912) {
    WriteFileBytes(palette, Bytes(paletteBytes, 3));
    WriteFileBytes(colormap, Bytes(colormapBytes, 5));
    WriteFileBytes(font, Bytes(fontBytes, 1));
  }
  static std::string Bytes(int count, int step) {
    std::string bytes(count, '\0');
    for (int i = 0; i < count; i++) bytes[i] = static_cast<char>(i * step);
    return bytes;
  }
  Outcome Run(const std::string& script, bool captureErrors = false) const {
    if (!script.empty()) SetHeadlessScript(script);
    Arguments arguments({palette, colormap, font});
    return RunCatchingExit([&] { TintorMain(arguments.count(), arguments.vector()); },
                           captureErrors);
  }
};

// After any end: text mode, the keyboard back to the system, no mouse
// handler left.
void ExpectInputReleased() {
  EXPECT_EQ(CurrentVideoMode(), kTextMode);
  EXPECT_NE(GetKeyboardVector(), KeyboardInterruptHandler);
  pointerX = 5;
  DeliverMouseEvent(200, 50, kMouseMoved);
  EXPECT_EQ(pointerX, 5);
}

TEST_F(TintorTest, StartUpFailuresInTheirOrderReleaseTheInput) {
  struct Case {
    int paletteBytes, colormapBytes, fontBytes;
    const char* missing;  // the file removed (or made a FIFO or a socket), if any
    bool mouse;
    std::string message;  // after the directory
    char otherKind = 0;   // 'f': a FIFO in its place, 's': a socket
    std::string errors = "";  // on standard error
  };
  const std::string tool = program_invocation_short_name;
  const Case cases[] = {
      {768, 16384, 6912, "pal", true, "Error opening DIR/pal: No such file or directory\n"},
      {700, 16384, 6912, nullptr, true, "File read failure\n", false,
       tool + ": DIR/pal: unexpected end of file\n"},
      {0, 16384, 6912, nullptr, true, "File read failure\n", false, "DIR/pal is empty\n"},
      {768, 16384, 6912, "map.lmp", true,
       "Error opening DIR/map.lmp: No such file or directory\n"},
      {768, 0, 6912, nullptr, true, "DIR/map.lmp is empty\n"},
      {768, 255, 6912, nullptr, true,
       "Colormap DIR/map.lmp holds no whole level: 255 bytes, a level is 256\n"},
      {768, 129 * 256, 6912, nullptr, true,
       "Colormap DIR/map.lmp holds 129 levels: the screen shows at most 128\n"},
      {768, 16384, 6912, "font", true, "Error opening DIR/font: No such file or directory\n"},
      {768, 16384, 0, nullptr, true, "DIR/font is empty\n"},
      {768, 16384, 6912, nullptr, false, "Mouse not available\n", false,
       tool + ": no window to edit in: run it in a desktop session, or give it a script "
              "(COLORMAP_KIT_SCRIPT, see tintor(1))\n"},
      // A FIFO would wait for a writer for ever.
      {768, 16384, 6912, "pal", true, "Error opening DIR/pal: Not a regular file\n", 'f'},
      {768, 16384, 6912, "map.lmp", true, "Error opening DIR/map.lmp: Not a regular file\n", 'f'},
      {768, 16384, 6912, "font", true, "Error opening DIR/font: Not a regular file\n", 'f'},
      {768, 16384, 6912, "font", true, "Error opening DIR/font: Not a regular file\n", 's'},
  };
  for (const Case& c : cases) {
    ResetEditorRun();
    EditorFiles files(c.paletteBytes, c.colormapBytes, c.fontBytes);
    if (c.missing) unlink(files.dir.File(c.missing).c_str());
    if (c.otherKind == 'f') {
      ASSERT_EQ(mkfifo(files.dir.File(c.missing).c_str(), 0600), 0);
    }
    const int socket = c.otherKind == 's' ? BindSocket(files.dir.File(c.missing)) : -1;
    Outcome outcome = files.Run(c.mouse ? "down esc\n" : "", true);
    auto named = [&](std::string text) {
      for (size_t at = 0; (at = text.find("DIR", at)) != std::string::npos;) {
        text.replace(at, 3, files.dir.path);
        at += files.dir.path.size();
      }
      return text;
    };
    std::string expected = named(c.message);
    EXPECT_EQ(outcome.status, 1) << expected;
    EXPECT_EQ(outcome.output, expected);
    EXPECT_EQ(outcome.errors, named(c.errors));
    ExpectInputReleased();
    if (socket >= 0) close(socket);
  }
}

// A colormap of more levels than the screen shows may be a Build palette
// file: its shade rows are the levels, its palette and count the bytes
// before them. Too many shades are refused as too many levels are, and a
// damaged palette file, or a file longer than any, is refused as the
// colormap of its length.
TEST_F(TintorTest, APaletteFileIsOpenedAsItsShadeRowsAndADamagedOneIsRefused) {
  const std::string whole32 = PaletteFile(32).Whole();
  std::string term64 = whole32;
  term64[5] = 64;
  const std::string cutExtension = PaletteFile(1, 1).Whole();
  struct Case {
    const char* what;
    std::string file;
    std::string output;  // after the directory
    int levels = 0;      // the levels opened, 0 when refused
    size_t head = 0;     // the bytes before them
    off_t sparse = 0;    // the file's length, when longer than its bytes
  };
  const Case cases[] = {
      {"32 shades", whole32, "Clean Exit\n", 32, 770},
      {"128 shades and an extension", PaletteFile(128, 3, 2).Whole(), "Clean Exit\n", 128, 770},
      {"the older form", OldPaletteFile().Whole(), "Clean Exit\n", 32, 768},
      {"129 shades", PaletteFile(129).Whole(),
       "Colormap DIR/map.lmp holds 129 levels: the screen shows at most 128\n"},
      {"a shade count past the end", whole32.substr(0, whole32.size() - 1),
       "Colormap DIR/map.lmp holds 291 levels: the screen shows at most 128\n"},
      {"a term past 63", term64,
       "Colormap DIR/map.lmp holds 291 levels: the screen shows at most 128\n"},
      {"an extension cut short", cutExtension.substr(0, cutExtension.size() - 1),
       "Colormap DIR/map.lmp holds 516 levels: the screen shows at most 128\n"},
      {"longer than any palette file", whole32,
       "Colormap DIR/map.lmp holds 4194304 levels: the screen shows at most 128\n", 0, 0,
       off_t{1} << 30},
  };
  for (const Case& c : cases) {
    ResetEditorRun();
    EditorFiles files;
    WriteFileBytes(files.colormap, c.file);
    if (c.sparse) {
      ASSERT_EQ(truncate(files.colormap.c_str(), c.sparse), 0);
    }
    Outcome outcome = files.Run("down esc\n");
    std::string expected = c.output;
    if (size_t at = expected.find("DIR"); at != std::string::npos) {
      expected.replace(at, 3, files.dir.path);
    }
    EXPECT_EQ(outcome.status, c.levels ? 0 : 1) << c.what;
    EXPECT_EQ(outcome.output, expected) << c.what;
    ExpectInputReleased();
    if (!c.levels) continue;
    EXPECT_EQ(editor.levelCount, c.levels) << c.what;
    EXPECT_EQ(editor.fileHead.size(), c.head) << c.what;
    std::vector<uint8_t> image(ColormapFileBytes());
    CopySettledColormap(image.data());
    EXPECT_TRUE(std::string(image.begin(), image.end()) == c.file) << c.what;
  }
}

// A bad number or range ends the run before any file is looked at; entries
// that leave none of the palette to choose end it once the palette is read.
TEST_F(TintorTest, BadEntriesAndNoneLeftToChooseAreRefused) {
  const std::string notANumber = ": not a number from 0 to 255 or a range of two\n";
  const struct {
    std::vector<std::string> flags;
    std::string output;
  } cases[] = {
      {{"-K300"}, "Bad entry -K300" + notANumber},
      {{"-E"}, "Bad entry -E" + notANumber},
      {{"-k5x"}, "Bad entry -K5X" + notANumber},
      {{"-K1-2-3"}, "Bad entry -K1-2-3" + notANumber},
      {{"-E9-3"}, "Bad entry range -E9-3: its low end must come first\n"},
      {{"-K0-200", "-E201-255"},
       "Every entry from 0 to 255 is kept or excluded: none is left to choose\n"},
      {{"-E0-255"}, "Every entry from 0 to 255 is excluded: none is left to choose\n"},
  };
  for (const auto& c : cases) {
    ResetEditorRun();
    EditorFiles files;
    std::vector<std::string> words = c.flags;
    words.insert(words.end(), {files.palette, files.colormap, files.font});
    Arguments arguments(words);
    Outcome outcome = RunCatchingExit([&] { TintorMain(arguments.count(), arguments.vector()); });
    EXPECT_EQ(outcome.status, 1) << c.output;
    EXPECT_EQ(outcome.output, c.output);
    ExpectInputReleased();
  }
}

// A ramp count outside the colormap's levels ends the run before the
// screen opens; one within them runs.
TEST_F(TintorTest, ARampCountMustFitTheColormap) {
  struct Case {
    std::string flag;
    int status;
    std::string message;  // after the directory
  };
  const Case cases[] = {
      {"-N0", 1, "Ramp of 0 levels does not fit DIR/map.lmp's 64 levels\n"},
      {"-N-3", 1, "Ramp of -3 levels does not fit DIR/map.lmp's 64 levels\n"},
      {"-N65", 1, "Ramp of 65 levels does not fit DIR/map.lmp's 64 levels\n"},
      {"-N64", 0, "Clean Exit\n"},
      {"-N1", 0, "Clean Exit\n"},
  };
  for (const Case& c : cases) {
    ResetEditorRun();
    EditorFiles files;
    SetHeadlessScript("down esc\n");
    Arguments arguments({c.flag, files.palette, files.colormap, files.font});
    Outcome outcome = RunCatchingExit([&] { TintorMain(arguments.count(), arguments.vector()); });
    std::string expected = c.message;
    if (size_t at = expected.find("DIR"); at != std::string::npos) {
      expected.replace(at, 3, files.dir.path);
    }
    EXPECT_EQ(outcome.status, c.status) << c.flag;
    EXPECT_EQ(outcome.output, expected) << c.flag;
    ExpectInputReleased();
  }
}

TEST_F(TintorTest, LoadingFillsTheRecordNamesTheWindowAndEscEndsWithoutSaving) {
  EditorFiles files(800, 32 * 256 + 108);
  std::string before = ReadFileBytes(files.colormap);
  Outcome outcome = files.Run("move 20 30\npress left\nrelease left\ndown esc\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "Clean Exit\n");
  ExpectInputReleased();
  EXPECT_EQ(WindowTitle(), "tintor - " + files.colormap);
  EXPECT_EQ(editor.levelCount, 32);
  EXPECT_EQ(editor.colormapBytes, 32 * 256 + 108);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(editor.palette.colors.data()), 768),
            EditorFiles::Bytes(800, 3).substr(0, 768));
  EXPECT_EQ(editor.fontLength, 6912);
  EXPECT_EQ(editor.rangeAnchor, -1);
  for (int i = 0; i < 256; i++) ASSERT_EQ(editor.columnFlags[i] | editor.usableColors[i], 0);
  EXPECT_EQ(ReadFileBytes(files.colormap), before);
  EXPECT_FALSE(FileExists(files.colormap + ".bak"));
}

// Only the glyphs are read from the font, however long the file; a
// character device is read as a file is.
// The palette by its kind, as lumbrel and chromo read it: text that is a
// palette with a fault, or that is no palette at all, is refused with their
// line (it was read as raw bytes); a short palette comes with its count and
// a line saying so; binary of no kind is still a raw palette.
TEST_F(TintorTest, APaletteIsReadByItsKindAndTextIsNeverRawBytes) {
  std::string act = EditorFiles::Bytes(768, 5) + std::string("\0\x10\xFF\xFF", 4);
  std::string gimp300 = "GIMP Palette\n";
  for (int i = 0; i < 300; i++) gimp300 += "1 2 3\n";
  std::string typo;
  for (int i = 0; i < 256; i++) typo += i == 5 ? "#a0b0cg\r\n" : "#a0b0c0\r\n";
  struct Case {
    const char* name;
    std::string palette;
    std::string output;         // DIR for the directory
    int colors = 0;             // 0: refused
    std::string palettePrefix = "";  // the first bytes of the palette read, the rest black
    std::string errors = "";
  };
  const std::string noKind =
      program_invocation_short_name +
      std::string(": DIR/pal: not a picture or palette the kit reads (LBM, indexed PNG, PCX, GIMP, "
      "JASC, Paint.NET, hex list, ACT, PALETTE.DAT, LOOKUP.DAT:palette or raw palette)\n");
  const std::string terms = SixBitTerms(7);
  const std::string lookups[kLookupPalettes] = {terms, terms, terms, terms, terms};
  const Case cases[] = {
      {"a hex list with a typo, 3 x 768 bytes", typo, "DIR/pal, line 6: not a colour\n"},
      {"GIMP of 300 colours", gimp300, "DIR/pal, line 258: more than 256 colours\n"},
      {"text of no kind", std::string(799, 'a') + "\n", "No FORM ID at start of file!\n\n", 0, "",
       noKind},
      {"short text of no kind", "notes\n", "No FORM ID at start of file!\n\n", 0, "", noKind},
      {"Paint.NET", "; paint.net\r\nFF102030\r\nFF405060\r\n", "Clean Exit\n", 2,
       "\x10\x20\x30\x40\x50\x60", "DIR/pal has 2 colours: entries 2 to 255 are never chosen\n"},
      {"ACT of 16", act, "Clean Exit\n", 16, act.substr(0, 48),
       "DIR/pal has 16 colours: entries 16 to 255 are never chosen\n"},
      {"binary of 800 bytes", EditorFiles::Bytes(800, 3), "Clean Exit\n", 256,
       EditorFiles::Bytes(768, 3)},
      {"a palette file", PaletteDatOf(terms, 32), "Clean Exit\n", 256, EightBitTerms(terms)},
      {"a lookup file, no palette named", LookupDatOf(1, lookups),
       "DIR/pal is a lookup file: name one of its palettes, as DIR/pal:<palette> (water, slime, "
       "title, logo, ending or 1 to 5)\n"},
  };
  for (const Case& c : cases) {
    ResetEditorRun();
    EditorFiles files;
    WriteFileBytes(files.palette, c.palette);
    Outcome outcome = files.Run("down esc\n", true);
    auto named = [&](std::string text) {
      for (size_t at = 0; (at = text.find("DIR", at)) != std::string::npos;) {
        text.replace(at, 3, files.dir.path);
        at += files.dir.path.size();
      }
      return text;
    };
    EXPECT_EQ(outcome.status, c.colors ? 0 : 1) << c.name;
    EXPECT_EQ(outcome.output, named(c.output)) << c.name;
    EXPECT_EQ(outcome.errors, named(c.errors)) << c.name;
    ExpectInputReleased();
    if (!c.colors) continue;
    EXPECT_EQ(editor.palette.count, c.colors) << c.name;
    std::string palette = c.palettePrefix;
    palette.resize(768, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(editor.palette.colors.data()), 768), palette) << c.name;
  }
}

TEST_F(TintorTest, TheFontIsReadAsFarAsItsGlyphsAndADeviceAsAFile) {
  EditorFiles files;
  ASSERT_EQ(truncate(files.font.c_str(), 2LL << 30), 0);  // 2 GiB, sparse past the glyphs
  files.palette = "/dev/zero";
  Outcome outcome = files.Run("down esc\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(editor.fontLength, 6912);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(editor.font.data()), 6912),
            EditorFiles::Bytes(6912, 1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(editor.palette.colors.data()), 768), std::string(768, '\0'));
}

// ---------------------------------------------------------------- save

// What the editor's messages begin with: the name of the process it runs in.
const std::string toolPrefix = std::string(program_invocation_short_name) + ": ";

// Runs the save in the directory, as the editor runs in its current one.
class Save : public TintorTest {
 protected:
  TempDir dir;
  std::string old = EditorFiles::Bytes(2 * 256 + 10, 7);
  std::vector<uint8_t>& working = editor.colormap;
  char* previous = getcwd(nullptr, 0);

  void SetUp() override {
    TintorTest::SetUp();
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    TintorTest::TearDown();
  }
  // The editor holding the file's bytes, edited at entry 3.
  void Edit(const std::string& name, uint8_t value) { Hold(name, ReadFileBytes(name), value); }
  void Hold(const std::string& name, const std::string& bytes, uint8_t value) {
    working.assign(bytes.begin(), bytes.end());
    working[3] = value;
    editor.undoColormap.assign(working.size(), 0);
    editor.colormapFileName = name;
    editor.colormapBytes = static_cast<int32_t>(working.size());
    editor.levelCount = editor.colormapBytes / 256;
  }
  std::string Working() const { return std::string(working.begin(), working.end()); }
  static void EmptyHere() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
  }
};

TEST_F(Save, TheFirstSaveOfARunKeepsTheFileAsItWasBesideItAndTheRemainderStays) {
  WriteFileBytes("map.lmp", old);
  chmod("map.lmp", 0640);
  WriteFileBytes("map.lmp.bak", "an earlier run's backup");
  Edit("map.lmp", 99);
  ASSERT_TRUE(SaveColormap());
  EXPECT_EQ(ReadFileBytes("map.lmp"), Working());  // whole levels and the 10 bytes past them
  EXPECT_EQ(ReadFileBytes("map.lmp.bak"), old);
  EXPECT_EQ(ModeOf("map.lmp"), 0640u);
  EXPECT_EQ(ModeOf("map.lmp.bak"), 0640u);
  const std::string first = Working();
  Edit("map.lmp", 100);
  ASSERT_TRUE(SaveColormap());  // later saves of the run leave the backup alone
  EXPECT_EQ(ReadFileBytes("map.lmp"), Working());
  EXPECT_EQ(ReadFileBytes("map.lmp.bak"), old);
  editor.backupKept = false;  // the next run
  const std::string second = Working();
  Edit("map.lmp", 101);
  ASSERT_TRUE(SaveColormap());
  // The earlier backups move back a generation each.
  EXPECT_EQ(ReadFileBytes("map.lmp.bak"), second);
  EXPECT_EQ(ReadFileBytes("map.lmp.bak.1"), old);
  EXPECT_EQ(ReadFileBytes("map.lmp.bak.2"), "an earlier run's backup");
  EXPECT_EQ(FileNames("."),
            (std::vector<std::string>{"map.lmp", "map.lmp.bak", "map.lmp.bak.1", "map.lmp.bak.2"}));
}

TEST_F(Save, EveryColormapIsBackedUpBesideItsNameAndALinkStaysALink) {
  std::filesystem::create_directory("maps");
  WriteFileBytes("maps/fog.lmp", old);
  WriteFileBytes("maps/water.lmp", old + "w");
  symlink("maps/water.lmp", "link.lmp");
  Edit("maps/fog.lmp", 42);
  ASSERT_TRUE(SaveColormap());
  editor.backupKept = false;
  Edit("link.lmp", 43);
  ASSERT_TRUE(SaveColormap());
  EXPECT_TRUE(std::filesystem::is_symlink("link.lmp"));
  EXPECT_EQ(ReadFileBytes("maps/water.lmp"), Working());
  EXPECT_FALSE(std::filesystem::is_symlink("link.lmp.bak"));
  EXPECT_EQ(ReadFileBytes("link.lmp.bak"), old + "w");
  EXPECT_EQ(ReadFileBytes("maps/fog.lmp.bak"), old);
  EXPECT_EQ(FileNames("maps"), (std::vector<std::string>{"fog.lmp", "fog.lmp.bak", "water.lmp"}));
}

TEST_F(Save, AFailedSaveLeavesTheColormapAsItWas) {
  struct Case {
    const char* directory;  // the name that is a directory
    std::string message;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"map.lmp", toolPrefix + "cannot save map.lmp: Is a directory\n", {"map.lmp"}},
      {"map.lmp.bak",
       toolPrefix + "cannot save map.lmp: cannot keep map.lmp.bak: Is a directory\n",
       {"map.lmp", "map.lmp.bak"}},
  };
  for (const Case& c : cases) {
    EmptyHere();
    editor.backupKept = false;  // each case a run of its own
    std::filesystem::create_directory(c.directory);
    if (!std::filesystem::is_directory("map.lmp")) WriteFileBytes("map.lmp", old);
    Hold("map.lmp", old, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveColormap());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(FileNames("."), c.names) << c.directory;  // no temporary file
  }
  EXPECT_EQ(ReadFileBytes("map.lmp"), old);
}

// The colormap on a tmpfs of 12 KiB: full, then read-only.
TEST_F(Save, OnAFullOrReadOnlyFileSystemTheColormapStays) {
  SmallFileSystem small("12k");
  if (!small.mounted) GTEST_SKIP() << "cannot mount a small tmpfs: " << small.why;
  ASSERT_EQ(chdir(small.dir.path.c_str()), 0);
  old = EditorFiles::Bytes(8192, 7);
  WriteFileBytes("map.lmp", old);
  Edit("map.lmp", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveColormap());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            toolPrefix + "cannot save map.lmp: No space left on device\n");
  EXPECT_EQ(ReadFileBytes("map.lmp"), old);
  // The backup, a link, took no room; no temporary file is left.
  EXPECT_EQ(FileNames("."), (std::vector<std::string>{"map.lmp", "map.lmp.bak"}));
  EXPECT_EQ(ReadFileBytes("map.lmp.bak"), old);
  ASSERT_EQ(mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveColormap());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Read-only file system"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes("map.lmp"), old);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
}

// A directory its owner may write and search but not read cannot be synced
// after the rename: the save has happened all the same.
TEST_F(Save, ADirectoryThatCannotBeSyncedIsAWarningAndTheBackupStays) {
  std::filesystem::create_directory("locked");
  WriteFileBytes("locked/map.lmp", old);
  Edit("locked/map.lmp", 5);
  chmod(".", 0711);
  bool saved = RunAsOwner({"locked", "locked/map.lmp"}, dir.File("errors"), [] {
    return chmod("locked", 0333) == 0 && SaveColormap();
  });
  chmod("locked", 0755);
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadFileBytes("errors"), std::string(program_invocation_short_name) +
                                         ": warning: the directory of locked/map.lmp could not "
                                         "be synced: Permission denied\n");
  EXPECT_EQ(ReadFileBytes("locked/map.lmp"), Working());
  EXPECT_EQ(ReadFileBytes("locked/map.lmp.bak"), old);
  EXPECT_EQ(FileNames("locked"), (std::vector<std::string>{"map.lmp", "map.lmp.bak"}));
}

// ---------------------------------------------------------------- emergency save

TEST_F(Save, AnEndNotChosenKeepsUnsavedEditsBesideTheColormapUnderAFreeName) {
  WriteFileBytes("map.lmp", old);
  chmod("map.lmp", 0600);
  Edit("map.lmp", static_cast<uint8_t>(old[3]));  // as loaded
  PrepareEmergencySave();
  testing::internal::CaptureStderr();
  EmergencySave();
  EXPECT_FALSE(FileExists("map.lmp.save"));  // nothing to keep
  working[100] ^= 1;
  // Left behind, and a link.
  ASSERT_EQ(symlink("map.lmp", (".map.lmp.save." + std::to_string(getpid()) + ".part").c_str()), 0);
  EmergencySave();
  EXPECT_EQ(ReadFileBytes("map.lmp.save"), Working());
  EXPECT_EQ(ModeOf("map.lmp.save"), 0600u);
  EXPECT_EQ(ReadFileBytes("map.lmp"), old);  // never over the colormap itself
  EmergencySave();  // what was kept is not kept again
  // Edits kept by an earlier end are never written over.
  const std::string earlier = Working();
  WriteFileBytes("map.lmp.save.1", "an earlier end's");
  working[101] ^= 1;
  EmergencySave();
  EXPECT_EQ(ReadFileBytes("map.lmp.save"), earlier);
  EXPECT_EQ(ReadFileBytes("map.lmp.save.2"), Working());
  ASSERT_TRUE(SaveColormap());
  EmergencySave();  // saved: nothing unsaved
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            toolPrefix + "unsaved edits written to map.lmp.save\n" + toolPrefix +
                "unsaved edits written to map.lmp.save.2\n");
  EXPECT_EQ(FileNames("."), (std::vector<std::string>{"map.lmp", "map.lmp.bak", "map.lmp.save",
                                                      "map.lmp.save.1", "map.lmp.save.2"}));
}

// The temporary names are cut to fit, and a name that leaves no room for
// ".save" or ".bak" is cut before it.
TEST_F(Save, LongNamesKeepTheirEditsAndBackups) {
  for (size_t length : {245, 246, 250, 255}) {
    std::string name = std::string(length - 4, 'n') + ".lmp";
    const std::string kept = name.substr(0, 250) + ".save";
    WriteFileBytes(name, old);
    Edit(name, static_cast<uint8_t>(old[3] + 1));
    PrepareEmergencySave();
    working[0] ^= 1;
    testing::internal::CaptureStderr();
    EmergencySave();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              toolPrefix + "unsaved edits written to " + kept + "\n")
        << length;
    EXPECT_EQ(ReadFileBytes(kept), Working()) << length;
    std::vector<std::string> names = {name, kept};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FileNames("."), names) << length;
    WriteFileBytes(kept, "taken");  // the numbered names are cut to fit as well
    working[1] ^= 1;
    EmergencySave();
    const std::string numbered = name.substr(0, 248) + ".save.1";
    EXPECT_EQ(ReadFileBytes(numbered), Working()) << length;
    editor.backupKept = false;  // each name a run of its own
    ASSERT_TRUE(SaveColormap()) << length;
    EXPECT_EQ(ReadFileBytes(name.substr(0, 251) + ".bak"), old) << length;
    EmptyHere();
  }
}

// Ended in the middle of a command, the save keeps the colormap from before
// it; after it, the colormap it made.
TEST_F(Save, AnEndDuringACommandKeepsTheColormapFromBeforeIt) {
  WriteFileBytes("map.lmp", old);
  Edit("map.lmp", static_cast<uint8_t>(old[3]));
  PrepareEmergencySave();
  working[7] ^= 1;  // an edit before the command
  const std::string before = Working();
  testing::internal::CaptureStderr();
  {
    ColormapChange change;  // its snapshot holds the colormap before
    std::fill(working.begin(), working.begin() + 300, 0);  // the command half done
    EmergencySave();
    EXPECT_EQ(ReadFileBytes("map.lmp.save"), before);
  }
  EmergencySave();
  EXPECT_EQ(ReadFileBytes("map.lmp.save.1"), Working());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            toolPrefix + "unsaved edits written to map.lmp.save\n" + toolPrefix +
                "unsaved edits written to map.lmp.save.1\n");
}

// Esc and closing the window (the close alone ends the run) end alike:
// unsaved edits are kept first, and where they cannot be (a directory the
// user may not write) the line names the file and the reason, and the
// status is 2. With none, or none since a save, nothing is left.
TEST_F(TintorTest, EscAndClosingTheWindowKeepUnsavedEdits) {
  struct Case {
    bool edited, saved, locked;
    int status;
  };
  const Case cases[] = {{true, false, false, 0}, {false, false, false, 0}, {true, false, true, 2},
                        {false, false, true, 0}, {true, true, false, 0}};
  for (bool closed : {false, true}) {
    for (Case c : cases) {
      ResetEditorRun();
      EditorFiles files;
      TempDir elsewhere;
      const std::string original = ReadFileBytes(files.colormap);
      const std::string script = "move 10 10\npress left\nrelease left\nwait 100\n" +
                                 std::string(c.edited ? "down space\nup space\nwait 100\n" : "") +
                                 std::string(c.saved ? "down s\nup s\nwait 100\n" : "") +
                                 (closed ? "close\n" : "down esc\n");
      const std::string what = std::string(closed ? "closed" : "Esc") +
                               (c.edited ? ", edited" : "") + (c.saved ? ", saved" : "") +
                               (c.locked ? ", locked" : "");
      Outcome outcome{};
      if (c.locked) {
        bool ended = RunAsOwner({files.dir.path}, elsewhere.File("errors"), [&] {
          if (chmod(files.dir.path.c_str(), 0555) != 0) return false;
          outcome = files.Run(script);
          return outcome.status == c.status && outcome.output == "Clean Exit\n";
        });
        chmod(files.dir.path.c_str(), 0755);
        EXPECT_TRUE(ended) << what;
        outcome.errors = ReadFileBytes(elsewhere.File("errors"));
      } else {
        outcome = files.Run(script, true);
        EXPECT_EQ(outcome.status, c.status) << what;
        EXPECT_EQ(outcome.output, "Clean Exit\n") << what;
      }
      NoteWindowClose(false);
      EXPECT_EQ(ReadFileBytes(files.colormap) == original, !c.saved) << what;
      if (c.edited && !c.saved && !c.locked) {
        EXPECT_EQ(outcome.errors,
                  toolPrefix + "unsaved edits written to " + files.colormap + ".save\n")
            << what;
        EXPECT_NE(ReadFileBytes(files.colormap + ".save"), original) << what;
      } else {
        EXPECT_EQ(outcome.errors, c.edited && c.locked
                                      ? toolPrefix + "the unsaved edits could not be kept in " +
                                            files.colormap + ".save: Permission denied\n"
                                      : "")
            << what;
        std::vector<std::string> left = {"font", "map.lmp", "pal"};
        if (c.saved) left.insert(left.begin() + 2, "map.lmp.bak");
        EXPECT_EQ(FileNames(files.dir.path), left) << what;
      }
    }
  }
}

}  // namespace
}  // namespace tintor
