// The editor's four sounds read back from a tone log: "rise", "fall",
// "tick" and "confirm" in the order played, one blank apart; anything else
// reads as "?<hertz>".
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

inline std::string SoundNames(const std::vector<ToneEvent>& tones) {
  std::string names;
  for (size_t at = 0; at < tones.size();) {
    auto next = [&](size_t k) { return at + k < tones.size() ? tones[at + k].hertz : -1; };
    std::string name;
    size_t length = 1;
    if (next(0) == 800 && next(1) == 0 && next(2) == 500 && next(3) == 0) {
      name = "confirm", length = 4;
    } else if (next(0) == 50 && next(1) == 0) {
      name = "tick", length = 2;
    } else if (next(0) == 50 || next(0) == 6000) {
      bool rising = next(0) == 50;
      length = 5951;
      for (size_t k = 0; k < 5950; k++) {
        if (next(k) != (rising ? 50 + static_cast<int>(k) : 6000 - static_cast<int>(k))) length = 1;
      }
      if (next(5950) != 0) length = 1;
      if (length != 1) name = rising ? "rise" : "fall";
    }
    if (name.empty()) name.append("?").append(std::to_string(next(0)));
    names += (names.empty() ? "" : " ") + name;
    at += length;
  }
  return names;
}

// A tone log file as the headless backend writes it.
inline std::vector<ToneEvent> ParseToneLog(const std::string& text) {
  std::vector<ToneEvent> tones;
  std::istringstream lines(text);
  ToneEvent tone;
  while (lines >> tone.milliseconds >> tone.hertz) tones.push_back(tone);
  return tones;
}
