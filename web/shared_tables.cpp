// mixel's blend tables shared among the page's workers. The settings go to
// each worker as one record: the palette's 768 bytes and its count (16 bits,
// little-endian), a byte for each entry that may be chosen, the mode and
// whether colours are perceived.
#include "web/shared_tables.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

extern "C" {
// Hands the first of the tables to the page's workers; how many (none
// where the page has no worker).
int kit_web_share_tables(const uint8_t* record, int recordBytes, const int* opacities, int count);
// Waits for the tables handed out and copies them to tables; 0 when one of
// the shares did not come back.
int kit_web_shared_tables(uint8_t* tables);
}

namespace {

constexpr int kRecordBytes = kPaletteBytes + 2 + 256 + 2;

// A worker's share: its settings, its opacities and the tables built.
std::array<uint8_t, kRecordBytes> shareRecord;
std::vector<int> shareOpacities;
std::vector<uint8_t> shareTables;

std::vector<uint8_t> SettingsRecord(const BlendSettings& settings) {
  std::vector<uint8_t> record(settings.palette.colors.begin(), settings.palette.colors.end());
  record.push_back(static_cast<uint8_t>(settings.palette.count & 0xff));
  record.push_back(static_cast<uint8_t>(settings.palette.count >> 8));
  for (bool allowed : settings.allowed) record.push_back(allowed ? 1 : 0);
  record.push_back(static_cast<uint8_t>(settings.mode));
  record.push_back(settings.perceived ? 1 : 0);
  return record;
}

}  // namespace

void BuildSharedBlendTables(const BlendSettings& settings, const std::vector<int>& opacities,
                            uint8_t* tables) {
  // A table's cost follows its opacity, so the opacities are dealt round to
  // as many piles as there may be shares (the page's four workers and the
  // run), the piles one after the other: a share of them spans every
  // opacity asked for, and the shares end at about the same time.
  constexpr size_t kPiles = 5;
  const size_t count = opacities.size();
  std::vector<size_t> dealt;
  for (size_t pile = 0; pile < kPiles; pile++) {
    for (size_t at = pile; at < count; at += kPiles) dealt.push_back(at);
  }
  std::vector<int> order;
  for (size_t at : dealt) order.push_back(opacities[at]);
  const std::vector<uint8_t> record = SettingsRecord(settings);
  const int given =
      kit_web_share_tables(record.data(), kRecordBytes, order.data(), static_cast<int>(count));
  if (given == 0) return BuildBlendTables(settings, opacities, tables);

  std::vector<uint8_t> built(count * kBlendTableBytes);
  if (static_cast<size_t>(given) < count) {
    BuildBlendTables(settings, {order.begin() + given, order.end()},
                     built.data() + static_cast<size_t>(given) * kBlendTableBytes);
  }
  if (!kit_web_shared_tables(built.data())) {
    BuildBlendTables(settings, {order.begin(), order.begin() + given}, built.data());
  }
  for (size_t next = 0; next < count; next++) {
    std::copy_n(built.data() + next * kBlendTableBytes, kBlendTableBytes,
                tables + dealt[next] * kBlendTableBytes);
  }
}

// A worker's share, built in the instance the worker keeps for all its
// shares: the settings' record written at KitShareRecord(), the opacities
// at KitShareOpacities(count), and KitBuildShare() gives where their tables
// are, count times kBlendTableBytes.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* KitShareRecord() { return shareRecord.data(); }

extern "C" EMSCRIPTEN_KEEPALIVE int* KitShareOpacities(int count) {
  shareOpacities.assign(static_cast<size_t>(std::max(count, 0)), 0);
  return shareOpacities.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* KitBuildShare() {
  BlendSettings settings{};
  std::copy(shareRecord.begin(), shareRecord.begin() + kPaletteBytes,
            settings.palette.colors.begin());
  settings.palette.count = shareRecord[kPaletteBytes] | shareRecord[kPaletteBytes + 1] << 8;
  const uint8_t* allowed = shareRecord.data() + kPaletteBytes + 2;
  for (int entry = 0; entry < 256; entry++) settings.allowed[entry] = allowed[entry] != 0;
  settings.mode = static_cast<BlendMode>(allowed[256]);
  settings.perceived = allowed[257] != 0;
  shareTables.resize(shareOpacities.size() * kBlendTableBytes);
  BuildBlendTables(settings, shareOpacities, shareTables.data());
  return shareTables.data();
}
