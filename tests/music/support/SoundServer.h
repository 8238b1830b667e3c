#pragma once
// A private PulseAudio server with one null sink, and a recorder of that sink's monitor, for
// end-to-end tests that check which sound arrived. Every wait is bounded.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/music/support/SoundFixtures.h"

namespace soundtest {

inline constexpr int kRecordRate = 44100;

class SoundServer {
 public:
  // Starts the server in a folder of its own; Ok() tells whether it answers. On success
  // PULSE_SERVER names it, so this process and its children play into its sink.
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
  TempDir dir_;
  std::string address_;
  std::string recording_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  bool ok_ = false;
};

// Which of two tones sounds in each 50 ms block of a recording.
struct ToneBlocks {
  std::vector<int> first;   // blocks where the first tone clearly dominates
  std::vector<int> second;  // blocks where the second tone clearly dominates
  size_t blocks = 0;
};
ToneBlocks ClassifyBlocks(const Pcm& recording, double firstTone, double secondTone);

// Spawns a program with its output sent to files (or /dev/null when empty).
pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath = "",
            const std::string& stderrPath = "");
// Signals a child and waits for it.
void Finish(pid_t& child, int signal);

}  // namespace soundtest
