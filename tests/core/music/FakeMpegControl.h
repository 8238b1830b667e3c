#pragma once
// The switchboard of the fake decoding library: tests set what it answers and read what the
// player handed it. The fake exports FakeMpegControlBlock() returning its one instance.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "libs/mpegdll/MpegExports.h"

struct FakeMpegControl {
  // Answers.
  int32_t initResult = 1;
  std::array<int32_t, mpeg::kExportCount> errorAfter{};  // what "LastError" reports after each call
  int32_t playResult = 0;
  int32_t length = 0;
  int32_t currentPos = 0;
  int32_t mode = mpeg::kModeClosed;  // "Play" and "Restart" make it 3, "Stop" 1, "Close" 0

  // What the player handed over, and the calls in order ("LastError" left out).
  std::vector<std::string> calls;
  std::string openName;
  int32_t streamMode = -1;
  std::array<void*, 6> callbacks{};
  void* context = nullptr;
  int32_t priority = -999;
  int32_t device = -1;
  std::string outFileName;
  int32_t startPos = -1;
  int32_t endPos = -1;
  volatile uint8_t* endFlag = nullptr;
  int32_t lastError = 0;

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& call : calls) n += call == name ? 1 : 0;
    return n;
  }
  // The end of the stream, as the library's playback thread would report it.
  void EndStream() {
    mode = mpeg::kModeEnded;
    if (endFlag != nullptr) *endFlag = 1;
  }
};

extern "C" FakeMpegControl* FakeMpegControlBlock();
