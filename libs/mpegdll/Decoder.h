#pragma once
// The state of the library: one open MPEG stream, decoded by libmpg123 and played on a
// thread of its own into a SoundOutput. Every entry point of the C interface is one method;
// each records its result code for "LastError".
#include <mpg123.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "libs/mpegdll/MpegExports.h"
#include "platform/ThreadPriority.h"
#include "libs/mpegdll/SoundOutput.h"
#include "libs/mpegdll/StreamReader.h"

namespace mpeg {

class Decoder {
 public:
  Decoder() = default;
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool Init();
  void Deinit();
  int32_t Open(const char* name, int32_t streamMode, const StreamCallbacks& callbacks);
  int32_t Pause(int32_t resume);
  int32_t Restart();
  int32_t Stop();
  int32_t SetPriority(int32_t priority);
  int32_t SetOutputDevice(int32_t device, const char* fileName);
  // Positions in milliseconds; 0 for both plays the whole stream.
  int32_t Play(int32_t startPos, int32_t endPos, volatile uint8_t* endFlag);
  int32_t Close();
  int32_t Frequency();
  int32_t Bitrate();
  int32_t Layer();
  int32_t PlayerMode();
  int32_t CurrentPos();
  int32_t Length();
  int32_t ResetPlayerMode();
  int32_t Seek(int32_t pos);
  int32_t LastError() const { return lastError_.load(); }

 private:
  int32_t Fail(int32_t code);
  int32_t Succeed(int32_t result = 0);
  int32_t OpenLocked(const char* name, int32_t streamMode, const StreamCallbacks& callbacks);
  int32_t StartPlayback(int64_t endSample);
  void StopPlayback();
  void CloseStream();
  void RunPlayback(std::unique_ptr<SoundOutput> output, int32_t priority);
  int64_t MsToSamples(int64_t ms) const;
  int32_t SamplesToMs(int64_t samples) const;
  bool Opened() const { return mh_ != nullptr; }

  std::mutex apiMutex_;  // one entry point at a time
  bool initialised_ = false;
  mpg123_handle* mh_ = nullptr;
  std::unique_ptr<StreamReader> reader_;
  long rate_ = 0;
  int channels_ = 0;
  int64_t lengthSamples_ = 0;
  int32_t bitrate_ = 0;
  int32_t layer_ = 0;
  OutputTarget target_;
  int32_t priority_ = 0;
  volatile uint8_t* endFlag_ = nullptr;
  std::atomic<int32_t> lastError_{kNoError};
  std::atomic<int32_t> mode_{kModeClosed};

  // Shared with the playback thread.
  std::thread thread_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<int64_t> positionSamples_{0};
  std::atomic<plume::SystemThreadId> playbackThreadId_{0};
  std::atomic<int64_t> seekRequest_{-1};  // a sample offset for the thread to seek to, or -1
  std::mutex pauseMutex_;
  std::condition_variable pauseChanged_;
  bool paused_ = false;
  int64_t endSample_ = 0;  // set before the thread starts; 0 = the end of the stream
};

}  // namespace mpeg
