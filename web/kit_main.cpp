// The page's one program: every tool of the kit, chosen by the name it runs
// under (argv[0]), on the stand-in PC as the native tools choose theirs: a
// scripted run headless, the batch tools without a screen headless, the
// others on the page's canvas when the page has one.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "blender/mixel.h"
#include "converter/lumpic.h"
#include "editor/editor_state.h"
#include "editor/tintor.h"
#include "extractor/chromo.h"
#include "generator/generator.h"
#include "platform/headless/headless.h"
#include "platform/web/web_backend.h"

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
    {"tintor", tintor::TintorMain, true, ToolSound::kTones},
};

// Whether tintor runs on the canvas, where its colormap can be looked at.
bool editorOnPage = false;
std::vector<uint8_t> snapshot;

}  // namespace

int main(int argc, char** argv) {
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

// For the page: the editor's working colormap as it stands between
// commands, unsaved edits in, and its file's name; no bytes (a null
// pointer) while no editor with a loaded colormap runs on the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* KitColormapSnapshot() {
  if (!editorOnPage || tintor::editor.colormapBytes <= 0) return nullptr;
  snapshot.resize(static_cast<size_t>(tintor::editor.colormapBytes));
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
