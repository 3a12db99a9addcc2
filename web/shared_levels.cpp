// lumbrel's shade levels shared among the page's workers. What the levels
// depend on goes to each worker as one record: the palette's 768 bytes and
// its count (16 bits, little-endian), a byte for each entry that may be
// chosen and one for each kept entry, the number of levels, the fade
// colour's three terms, whether colours are perceived and which ramps are
// made. A worker answers with whole levels, its colours' columns filled.
#include "web/shared_levels.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

extern "C" {
// Hands the levels of the first colours to the page's workers; how many
// colours (none where the page has no worker).
int kit_web_share_levels(const uint8_t* record, int recordBytes);
// Waits for the levels handed out and copies their columns into levels; 0
// when one of the shares did not come back.
int kit_web_shared_levels(uint8_t* levels);
}

namespace {

using lumbrel::LumbrelSettings;
using lumbrel::ShadeLevels;

constexpr int kRecordBytes = kPaletteBytes + 2 + 256 + 256 + 1 + 3 + 3;

// A worker's share: its record and the levels built.
std::array<uint8_t, kRecordBytes> shareRecord;
ShadeLevels shareLevels;

std::vector<uint8_t> LevelsRecord(const LumbrelSettings& settings, const Palette& palette,
                                  const std::array<bool, 256>& choosable) {
  std::vector<uint8_t> record(palette.colors.begin(), palette.colors.end());
  record.push_back(static_cast<uint8_t>(palette.count & 0xff));
  record.push_back(static_cast<uint8_t>(palette.count >> 8));
  for (bool chosen : choosable) record.push_back(chosen ? 1 : 0);
  for (bool kept : settings.kept) record.push_back(kept ? 1 : 0);
  record.push_back(static_cast<uint8_t>(settings.numLevels));
  for (int32_t term : settings.fade.color) record.push_back(static_cast<uint8_t>(term));
  record.push_back(settings.perceived ? 1 : 0);
  record.push_back(settings.doIntensity ? 1 : 0);
  record.push_back(settings.doSaturation ? 1 : 0);
  return record;
}

}  // namespace

std::unique_ptr<ShadeLevels> BuildSharedShadeLevels(const LumbrelSettings& settings,
                                                    const Palette& palette,
                                                    const std::array<bool, 256>& choosable) {
  const std::vector<uint8_t> record = LevelsRecord(settings, palette, choosable);
  const int given = kit_web_share_levels(record.data(), kRecordBytes);
  if (given == 0) return lumbrel::BuildShadeLevels(settings, palette, choosable);

  auto levels = std::make_unique<ShadeLevels>();
  if (given < 256) lumbrel::ShadeColors(settings, palette, choosable, given, 255, *levels);
  if (!kit_web_shared_levels(levels->level[0])) {
    lumbrel::ShadeColors(settings, palette, choosable, 0, given - 1, *levels);
  }
  for (int step = 0; step < settings.numLevels; step++) {
    lumbrel::DrawShadeStep(settings, *levels, step);
  }
  return levels;
}

// A worker's share, built in the instance the worker keeps for all its
// shares: the record written at KitShareLevelsRecord(), and
// KitBuildLevelsShare(first, last) gives where the levels of colours
// first..last are, a whole ShadeLevels.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* KitShareLevelsRecord() { return shareRecord.data(); }

extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* KitBuildLevelsShare(int first, int last) {
  Palette palette{};
  std::copy_n(shareRecord.begin(), kPaletteBytes, palette.colors.begin());
  const uint8_t* at = shareRecord.data() + kPaletteBytes;
  palette.count = at[0] | at[1] << 8;
  at += 2;
  std::array<bool, 256> choosable{};
  LumbrelSettings settings;
  for (int entry = 0; entry < 256; entry++) {
    choosable[entry] = at[entry] != 0;
    settings.kept[entry] = at[256 + entry] != 0;
  }
  at += 512;
  settings.numLevels = std::min<int>(at[0], lumbrel::kMaxLevels);
  settings.fade.color = {at[1], at[2], at[3]};
  settings.perceived = at[4] != 0;
  settings.doIntensity = at[5] != 0;
  settings.doSaturation = at[6] != 0;
  shareLevels = ShadeLevels();
  lumbrel::ShadeColors(settings, palette, choosable, std::clamp(first, 0, 255),
                       std::clamp(last, 0, 255), shareLevels);
  return shareLevels.level[0];
}
