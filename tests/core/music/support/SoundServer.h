#pragma once
// A private PulseAudio server with one null sink, and a recorder of that sink's monitor, for
// end-to-end tests that check which sound arrived. Every wait is bounded. A Windows test
// program cannot start them under Wine: there tests/core/music/with-sound-server.sh starts both
// around the test, and this class reads what it recorded.
#ifndef _WIN32
#include <sys/types.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/music/support/SoundFixtures.h"

namespace soundtest {

inline constexpr int kRecordRate = 44100;

class SoundServer {
 public:
  // Starts the server in a folder of its own (on Windows: finds the one the script started);
  // Ok() tells whether it answers. On success PULSE_SERVER names it, so this process and its
  // children play into its sink.
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;
  bool Ok() const { return ok_; }
  const std::string& Address() const { return address_; }

  // Records the sink's monitor as raw mono samples until StopRecording.
  bool StartRecording();
  Pcm StopRecording();

 private:
  std::string address_;
  std::string recording_;
  bool ok_ = false;
#ifdef _WIN32
  uintmax_t recordingStart_ = 0;  // where this test's part of the script's recording starts
#else
  TempDir dir_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
#endif
};

#ifndef _WIN32
// Spawns a program with its output sent to files (or /dev/null when empty).
pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath = "",
            const std::string& stderrPath = "");
// Signals a child and waits for it.
void Finish(pid_t& child, int signal);
#endif

}  // namespace soundtest
