// Under Wine the sound server and its recorder run around the test program
// (tests/core/music/with-sound-server.sh): Wine's own sound driver plays into the server that
// PULSE_SERVER names, and the recorder writes the sink's monitor to the file that
// PLUME_SOUND_RECORDING names, from before the program starts until after it ends.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/core/music/support/SoundServer.h"

namespace soundtest {

SoundServer::SoundServer() {
  const char* server = std::getenv("PULSE_SERVER");
  const char* recording = std::getenv("PLUME_SOUND_RECORDING");
  if (server == nullptr || recording == nullptr) return;
  address_ = server;
  recording_ = recording;
  std::error_code error;
  ok_ = std::filesystem::exists(recording_, error);
}

SoundServer::~SoundServer() = default;

bool SoundServer::StartRecording() {
  // The monitor delivers silence as soon as the recorder is connected: wait for some.
  for (int i = 0; i < 500; ++i) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(recording_, error);
    if (!error && size > 4096) {
      recordingStart_ = size - size % 2;
      return true;
    }
    Sleep(20);
  }
  return false;
}

Pcm SoundServer::StopRecording() {
  Sleep(100);  // what the recorder still holds
  std::ifstream in(recording_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(recordingStart_));
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Pcm pcm{kRecordRate, 1, std::vector<int16_t>(bytes.size() / 2)};
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    const auto low = static_cast<uint8_t>(bytes[2 * i]);
    const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
    pcm.samples[i] = static_cast<int16_t>(low | high << 8);
  }
  return pcm;
}

}  // namespace soundtest
