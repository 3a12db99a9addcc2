// The tones on SDL's disk audio driver, which writes the raw samples to a
// file as it plays them, and with no sound device at all (sdl_audio_probe).
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

const std::string& SoundFile() {
  static const std::string path =
      testing::TempDir() + "sdl_audio_test_" + std::to_string(getpid()) + ".raw";
  return path;
}

// SDL video up on the offscreen driver and the sound device open, as the
// backend leaves them, with the disk driver as the sound device.
void StartVideo() {
  static bool started = [] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", SoundFile().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::atexit([] { std::remove(SoundFile().c_str()); });
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SdlOpenSound();
    return true;
  }();
  ASSERT_TRUE(started) << SDL_GetError();
}

std::vector<int16_t> ReadSamples() {
  std::ifstream file(SoundFile(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  if (!samples.empty()) {
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  }
  return samples;
}

int Samples(milliseconds time) { return static_cast<int>(kToneSampleRate * time.count() / 1000); }

TEST(SdlAudio, ToneIsASquareWaveAndStopIsSilence) {
  StartVideo();
  SdlStartTone(1000);
  std::this_thread::sleep_for(milliseconds(300));
  SdlStopTone();
  std::this_thread::sleep_for(milliseconds(200));
  std::vector<int16_t> samples = ReadSamples();

  for (int16_t sample : samples) {
    ASSERT_TRUE(sample == 0 || sample == kToneAmplitude || sample == -kToneAmplitude) << sample;
  }
  // The tone is the last stretch without a zero sample; what follows is the
  // silence after the stop, minus what is still on its way to the file.
  int end = static_cast<int>(samples.size());
  while (end > 0 && samples[end - 1] == 0) end--;
  EXPECT_GE(static_cast<int>(samples.size()) - end, Samples(milliseconds(50)));
  int begin = end;
  while (begin > 0 && samples[begin - 1] != 0) begin--;
  ASSERT_GE(end - begin, Samples(milliseconds(100)));

  // 1000 Hz from the transitions, and half periods of one length across the
  // buffers (the first and last may be cut short).
  std::vector<int> transitions;
  for (int i = begin + 1; i < end; i++) {
    if (samples[i] != samples[i - 1]) transitions.push_back(i);
  }
  ASSERT_GE(transitions.size(), 3u);
  double halfPeriods = static_cast<double>(transitions.size() - 1);
  double hertz = halfPeriods / 2 * kToneSampleRate / (transitions.back() - transitions.front());
  EXPECT_NEAR(hertz, 1000, 20);
  int uneven = 0;
  for (size_t i = 1; i < transitions.size(); i++) {
    if (std::abs(transitions[i] - transitions[i - 1] - kToneSampleRate / 2000) > 1) uneven++;
  }
  EXPECT_EQ(uneven, 0);
}

TEST(SdlAudio, SweepLastsTensOfMilliseconds) {
  StartVideo();
  auto start = std::chrono::steady_clock::now();
  for (int hertz = 50; hertz < 6000; hertz++) SdlStartTone(hertz);
  auto elapsed = std::chrono::steady_clock::now() - start;
  SdlStopTone();
  EXPECT_GE(elapsed, milliseconds(30));
}

// The probe tries tones with no sound driver to be had and must stay quiet.
TEST(SdlAudio, NoSoundDeviceIsSilentAndQuiet) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execl(SDL_AUDIO_PROBE_BINARY, SDL_AUDIO_PROBE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
  close(pipeEnds[0]);
  int status;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(output, "");
}

}  // namespace
