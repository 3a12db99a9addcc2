// The headless backend's screen dump: the time to write the sample picture's
// screen as a PNG file, and the file's size (the "bytes" counter).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/picture_read.h"
#include "platform/headless/png_write.h"

namespace {

// The screen lumbrel and chromo show: the picture in its palette's 6-bit DAC.
ShownFrame SampleScreen() {
  const PictureOrPalette sample =
      ReadPictureOrPalette(SAMPLE_DIR "/sample.lbm", EmptyInput::kNamed);
  ShownFrame frame = {};
  for (int y = 0; y < sample.height && y < kScreenHeight; y++) {
    std::memcpy(frame.pixels + y * kScreenWidth, sample.pixels.data() + y * sample.width,
                static_cast<size_t>(std::min(sample.width, kScreenWidth)));
  }
  for (int i = 0; i < kDacBytes; i++)
    frame.dac[i] = static_cast<uint8_t>(sample.palette.colors[i] >> 2);
  return frame;
}

void DumpScreen(benchmark::State& state) {
  const ShownFrame frame = SampleScreen();
  const char* directory = std::getenv("TMPDIR");
  const std::string path = std::string(directory ? directory : "/tmp") + "/dump_bench.png";
  for (auto _ : state) {
    if (!WriteFramePng(path.c_str(), frame)) state.SkipWithError("the dump failed");
  }
  struct stat written;
  if (stat(path.c_str(), &written) == 0)
    state.counters["bytes"] = static_cast<double>(written.st_size);
  std::remove(path.c_str());
}
BENCHMARK(DumpScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
