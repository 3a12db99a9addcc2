// The page's one program: every tool of the kit, chosen by the name it runs
// under (argv[0]), on the stand-in PC as the native tools choose theirs: a
// scripted run headless, the batch tools without a screen headless, the
// others on the page's canvas when the page has one; and, under a name of
// its own, the page's reader of a picture or palette (kit.picture).
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "mixel/mixel.h"
#include "lumpic/lumpic.h"
#include "tintor/editor_state.h"
#include "tintor/tintor.h"
#include "chromo/chromo.h"
#include "base/byte_order.h"
#include "base/fatal_error.h"
#include "files/file_io.h"
#include "formats/picture_read.h"
#include "lumbrel/lumbrel.h"
#include "packel/packel.h"
#include "rampel/rampel.h"
#include "platform/headless/headless.h"
#include "platform/web/web_backend.h"
#include "web/shared_levels.h"
#include "web/shared_tables.h"

namespace {

struct PageTool {
  const char* name;
  ToolProgram program;
  bool showsScreen;
  ToolSound sound;
};

constexpr PageTool kTools[] = {
    {"chromo", chromo::ChromoMain, true, ToolSound::kSilent},
    {"lumbrel", lumbrel::LumbrelMain, true, ToolSound::kSilent},
    {"lumpic", lumpic::LumpicMain, false, ToolSound::kSilent},
    {"mixel", mixel::MixelMain, false, ToolSound::kSilent},
    {"packel", packel::PackelMain, false, ToolSound::kSilent},
    {"rampel", rampel::RampelMain, false, ToolSound::kSilent},
    {"tintor", tintor::TintorMain, true, ToolSound::kTones},
};

// Whether tintor runs on the canvas, where its colormap can be looked at.
bool editorOnPage = false;
std::vector<uint8_t> snapshot;

// kit.picture's program, a name kit.run does not offer.
constexpr char kPictureReader[] = "picture";

// The file image at argv[2] decoded by the kit's reader of pictures and
// palettes, argv[1] its name in the reader's messages (all on standard
// error), and written to argv[3]: its width and height (32 bits each,
// little-endian), its 768 bytes of palette and its pixels, rows from the
// top (none for a palette alone).
int ReadPictureForPage(int argc, char** argv) {
  if (argc != 4) return 2;
  SendMessagesToStandardError(true);
  std::ifstream file(argv[2], std::ios::binary);
  const std::vector<uint8_t> image{std::istreambuf_iterator<char>(file), {}};
  const PictureOrPalette read = DecodePictureOrPalette(argv[1], image);
  const uint32_t size[2] = {LongFromLittle(static_cast<uint32_t>(read.width)),
                            LongFromLittle(static_cast<uint32_t>(read.height))};
  const int handle = OpenForWrite(argv[3]);
  WriteExact(handle, size, sizeof size);
  WriteExact(handle, read.palette.colors.data(), kPaletteBytes);
  WriteExact(handle, read.pixels.data(), static_cast<int32_t>(read.pixels.size()));
  close(handle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::strcmp(argv[0], kPictureReader) == 0) return ReadPictureForPage(argc, argv);
  mixel::buildTables = BuildSharedBlendTables;
  lumbrel::buildShadeLevels = BuildSharedShadeLevels;
  const PageTool* tool = nullptr;
  for (const PageTool& each : kTools) {
    if (std::strcmp(each.name, argv[0]) == 0) tool = &each;
  }
  if (!tool) {
    std::fprintf(stderr, "No tool is named %s\n", argv[0]);
    return 2;
  }
  SetHeadlessTickHandler(GivePageItsTurn);
  if (const char* script = std::getenv("COLORMAP_KIT_SCRIPT")) {
    RunScriptedHeadless(tool->program, argc, argv, script, std::getenv("COLORMAP_KIT_TONES"));
  }
  const char* headless = std::getenv("COLORMAP_KIT_HEADLESS");
  if (!tool->showsScreen || (headless && *headless) || !PageHasScreen()) {
    RunHeadless(tool->program, argc, argv);
  }
  editorOnPage = tool->program == tintor::TintorMain;
  RunOnPage(tool->program, argc, argv, tool->sound);
}

// For the page: the editor's colormap file as it stands between commands,
// unsaved edits in, and its name; no bytes (a null pointer) while no
// editor with a loaded colormap runs on the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* KitColormapSnapshot() {
  if (!editorOnPage || tintor::editor.colormapBytes <= 0) return nullptr;
  snapshot.resize(tintor::ColormapFileBytes());
  tintor::CopySettledColormap(snapshot.data());
  return snapshot.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int KitColormapSnapshotBytes() {
  return static_cast<int>(snapshot.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* KitColormapName() {
  return tintor::editor.colormapFileName.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void KitAskToEnd() { AskPageRunToEnd(); }
