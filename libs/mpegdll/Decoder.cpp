/*
 * Plays an mpg123 stream, opened from a file or from callbacks, on a worker thread that decodes
 * chunks into a SoundOutput. Each public call holds apiMutex_ and records its outcome through Fail
 * or Succeed. Open fixes the format and reads rate, channels and length; Play and Restart start
 * RunPlayback; Stop, Close and Deinit join it first. Positions are kept in samples and given out
 * in milliseconds. A natural end sets the mode to ended and raises the caller's end flag.
 */
#include "libs/mpegdll/Decoder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/ThreadPriority.h"

namespace mpeg {
namespace {

constexpr size_t kChunkBytes = 16384;
constexpr int kBytesPerSample = 2;  // every stream is decoded to signed 16-bit samples

// A null flag is ignored. The release store makes the thread's earlier writes visible to a reader
// that loads with acquire.
void StoreEndFlag(volatile uint8_t* flag, uint8_t value) {
  // The owner polls this byte from another thread without a lock.
  if (flag != nullptr) std::atomic_ref<uint8_t>(const_cast<uint8_t&>(*flag)).store(value, std::memory_order_release);
}

}  // namespace

Decoder::~Decoder() { Deinit(); }

// Every public call ends through Fail or Succeed, so lastError_ always describes the latest call.
int32_t Decoder::Fail(int32_t code) {
  lastError_ = code;
  return code;
}

// The result passes straight through; Frequency, for instance, returns the rate this way.
int32_t Decoder::Succeed(int32_t result) {
  lastError_ = kNoError;
  return result;
}

bool Decoder::Init() {
  std::lock_guard lock(apiMutex_);
  initialised_ = true;
  Succeed();
  return true;
}

// The thread is joined before the handle is closed, because RunPlayback reads mh_ until it ends.
void Decoder::Deinit() {
  std::lock_guard lock(apiMutex_);
  StopPlayback();
  CloseStream();
  initialised_ = false;
  Succeed();
}

int32_t Decoder::Open(const char* name, int32_t streamMode, const StreamCallbacks& callbacks) {
  std::lock_guard lock(apiMutex_);
  return OpenLocked(name, streamMode, callbacks);
}

// Any previous stream is dropped before the arguments are checked, so even a failed open leaves no
// stream and the mode closed.
int32_t Decoder::OpenLocked(const char* name, int32_t streamMode, const StreamCallbacks& callbacks) {
  StopPlayback();
  CloseStream();
  if (streamMode != kFileMode && streamMode != kStreamMode) return Fail(kIncorrectMode);
  if (streamMode == kFileMode && (name == nullptr || *name == '\0')) return Fail(kInputStreamError);

  int error = MPG123_OK;
  mh_ = mpg123_new(nullptr, &error);
  if (mh_ == nullptr) return Fail(kInternalError);
  mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // One sample format for every stream: signed 16 bit at the stream's own rate and channels.
  mpg123_format_none(mh_);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

  int32_t code = kNoError;
  if (streamMode == kStreamMode) {
    reader_ = std::make_unique<StreamReader>(callbacks);
    code = reader_->Attach(mh_);
  } else if (mpg123_open(mh_, name) != MPG123_OK) {
    code = kInputStreamError;
  }
  int encoding = 0;
  if (code == kNoError && mpg123_getformat(mh_, &rate_, &channels_, &encoding) != MPG123_OK) code = kInputStreamError;
  // More than two channels is refused, so a frame is always 2 or 4 bytes.
  if (code == kNoError && (rate_ <= 0 || channels_ < 1 || channels_ > 2)) code = kInputStreamError;
  if (code != kNoError) {
    CloseStream();
    return Fail(code);
  }

  // An exact length needs a pass over the frame headers, which only a seekable input allows.
  if (reader_ == nullptr || reader_->Seekable()) mpg123_scan(mh_);
  const off_t length = mpg123_length(mh_);
  // A negative length means unknown and becomes 0, which Length reports as 0 ms.
  lengthSamples_ = length > 0 ? length : 0;
  mpg123_frameinfo info{};
  if (mpg123_info(mh_, &info) == MPG123_OK) {
    bitrate_ = info.bitrate;
    layer_ = info.layer;
  }
  positionSamples_ = 0;
  mode_ = kModeStopped;
  return Succeed();
}

int32_t Decoder::Pause(int32_t resume) {
  std::lock_guard lock(apiMutex_);
  // Pause(0) moves only playing to paused, and a nonzero value moves only paused to playing.
  // Pause(0) while already paused fails and changes nothing.
  int32_t expected = resume == 0 ? kModePlaying : kModePaused;
  const int32_t next = resume == 0 ? kModePaused : kModePlaying;
  if (!mode_.compare_exchange_strong(expected, next)) return Fail(kIncorrectMode);
  {
    // paused_ is changed under pauseMutex_ so the wait predicate in RunPlayback cannot miss the
    // change.
    std::lock_guard pauseLock(pauseMutex_);
    paused_ = resume == 0;
  }
  pauseChanged_.notify_all();
  return Succeed();
}

int32_t Decoder::Restart() {
  std::lock_guard lock(apiMutex_);
  if (!Opened()) return Fail(kIncorrectMode);
  // The old thread is joined before seeking, since it owns the decoder while it runs. The new run
  // keeps the previous endSample_.
  StopPlayback();
  mode_ = kModeStopped;
  if (mpg123_seek(mh_, 0, SEEK_SET) < 0) return Fail(kNonSeekable);
  positionSamples_ = 0;
  StoreEndFlag(endFlag_, 0);
  const int32_t code = StartPlayback(endSample_);
  return code == kNoError ? Succeed() : Fail(code);
}

int32_t Decoder::Stop() {
  std::lock_guard lock(apiMutex_);
  // The mode is read once, because the playback thread may set it to ended at any moment.
  const int32_t mode = mode_;
  if (mode != kModePlaying && mode != kModePaused) return Fail(kIncorrectMode);
  StopPlayback();
  mode_ = kModeStopped;
  return Succeed();
}

int32_t Decoder::SetPriority(int32_t priority) {
  std::lock_guard lock(apiMutex_);
  // The level is also stored, so the next playback thread starts at it.
  priority_ = priority;
  plume::SetThreadPriorityLevel(playbackThreadId_, priority);
  return Succeed();
}

int32_t Decoder::SetOutputDevice(int32_t device, const char* fileName) {
  std::lock_guard lock(apiMutex_);
  if (!IsKnownDevice(device)) return Fail(kOutputDeviceFailure);
  target_.device = device;
  target_.fileName = fileName != nullptr ? fileName : "";
  return Succeed();
}

int32_t Decoder::Play(int32_t startPos, int32_t endPos, volatile uint8_t* endFlag) {
  std::lock_guard lock(apiMutex_);
  if (!Opened()) return Fail(kIncorrectMode);
  const int32_t mode = mode_;
  if (mode == kModePlaying || mode == kModePaused) return Fail(kIncorrectMode);
  // Positions are in ms, and endPos 0 means play to the stream's end. Play(1000, 500) fails.
  if (startPos < 0 || endPos < 0 || (endPos > 0 && endPos <= startPos)) return Fail(kIncorrectMode);
  StopPlayback();  // collects the thread of a stream that played to its end

  const int64_t startSample = MsToSamples(startPos);
  // The decoder seeks only when it is away from the start sample, so a stream that cannot seek can
  // still play from where it stands.
  if (startSample != mpg123_tell(mh_) && mpg123_seek(mh_, startSample, SEEK_SET) < 0) return Fail(kNonSeekable);
  positionSamples_ = startSample;
  endFlag_ = endFlag;
  StoreEndFlag(endFlag_, 0);
  // An end sample of 0 is the no-limit value that RunPlayback tests.
  const int32_t code = StartPlayback(endPos > 0 ? MsToSamples(endPos) : 0);
  return code == kNoError ? Succeed() : Fail(code);
}

int32_t Decoder::Close() {
  std::lock_guard lock(apiMutex_);
  StopPlayback();
  CloseStream();
  return Succeed();
}

int32_t Decoder::Frequency() {
  std::lock_guard lock(apiMutex_);
  return Succeed(static_cast<int32_t>(rate_));
}

int32_t Decoder::Bitrate() {
  std::lock_guard lock(apiMutex_);
  return Succeed(bitrate_);
}

int32_t Decoder::Layer() {
  std::lock_guard lock(apiMutex_);
  return Succeed(layer_);
}

int32_t Decoder::PlayerMode() {
  std::lock_guard lock(apiMutex_);
  return Succeed(mode_);
}

int32_t Decoder::CurrentPos() {
  std::lock_guard lock(apiMutex_);
  return Succeed(SamplesToMs(positionSamples_));
}

int32_t Decoder::Length() {
  std::lock_guard lock(apiMutex_);
  return Succeed(SamplesToMs(lengthSamples_));
}

int32_t Decoder::ResetPlayerMode() {
  std::lock_guard lock(apiMutex_);
  if (mode_ == kModeEnded) {
    StopPlayback();
    mode_ = kModeStopped;
  }
  return Succeed();
}

int32_t Decoder::Seek(int32_t pos) {
  std::lock_guard lock(apiMutex_);
  if (!Opened()) return Fail(kIncorrectMode);
  const int64_t sample = MsToSamples(std::max(pos, 0));
  const int32_t mode = mode_;
  if (mode == kModePlaying || mode == kModePaused) {
    // The thread takes the request on its next chunk. This call succeeds even if that seek later
    // fails.
    seekRequest_ = sample;  // the playback thread owns the decoder while it runs
    return Succeed();
  }
  StopPlayback();
  const off_t at = mpg123_seek(mh_, sample, SEEK_SET);
  if (at < 0) return Fail(kNonSeekable);
  // The position is where mpg123 actually landed, which may differ from the sample asked for.
  positionSamples_ = at;
  if (mode == kModeEnded) mode_ = kModeStopped;
  return Succeed();
}

int32_t Decoder::StartPlayback(int64_t endSample) {
  auto output = std::make_unique<SoundOutput>();
  if (!output->Open(target_, rate_, channels_)) return kOutputDeviceFailure;
  endSample_ = endSample;
  // These are reset before the thread exists, so it never sees a previous run's stop, pause or
  // seek.
  stopRequested_ = false;
  paused_ = false;
  seekRequest_ = -1;
  // Playing before the thread starts, so that a very short stream can only end after it.
  mode_ = kModePlaying;
  // The thread owns the output from here on and closes it itself.
  thread_ = std::thread(&Decoder::RunPlayback, this, std::move(output), priority_);
  return kNoError;
}

void Decoder::StopPlayback() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard pauseLock(pauseMutex_);
    stopRequested_ = true;
    // Clearing paused_ wakes a paused thread so that it sees the stop.
    paused_ = false;
  }
  pauseChanged_.notify_all();
  thread_.join();
  // The flag is reset so the next thread does not stop at once.
  stopRequested_ = false;
}

void Decoder::CloseStream() {
  if (mh_ != nullptr) {
    // The reader is detached only after mpg123 closes the stream that reads through it.
    mpg123_close(mh_);
    if (reader_ != nullptr) reader_->Detach();
    mpg123_delete(mh_);
    mh_ = nullptr;
  }
  reader_.reset();
  rate_ = 0;
  channels_ = 0;
  lengthSamples_ = 0;
  bitrate_ = 0;
  layer_ = 0;
  positionSamples_ = 0;
  mode_ = kModeClosed;
}

void Decoder::RunPlayback(std::unique_ptr<SoundOutput> output, int32_t priority) {
  playbackThreadId_ = plume::CurrentSystemThreadId();
  plume::SetThreadPriorityLevel(playbackThreadId_, priority);
  std::vector<unsigned char> buffer(kChunkBytes);
  // Stereo, for example, gives 2 × 2 = 4 bytes per frame.
  size_t frameBytes = static_cast<size_t>(channels_) * kBytesPerSample;
  bool ended = false;
  while (!stopRequested_) {
    {
      std::unique_lock pauseLock(pauseMutex_);
      if (paused_) {
        output->Pause();
        pauseChanged_.wait(pauseLock, [this] { return !paused_ || stopRequested_; });
        output->Continue();
        continue;
      }
    }
    // exchange takes a pending request exactly once; -1 means none.
    if (const int64_t target = seekRequest_.exchange(-1); target >= 0) {
      output->Drop();
      const off_t at = mpg123_seek(mh_, target, SEEK_SET);
      if (at >= 0) positionSamples_ = at;
    }

    size_t done = 0;
    const int result = mpg123_read(mh_, buffer.data(), buffer.size(), &done);
    // A trailing partial frame is dropped. For stereo, 16383 decoded bytes give 16380 usable ones.
    size_t usable = done - done % frameBytes;
    if (endSample_ > 0) {
      // With endSample_ 44100, position 44000 and stereo, a full chunk holds 4096 frames while 100
      // are left. Only 400 bytes are written, and the run ends.
      const int64_t left = std::max<int64_t>(0, endSample_ - positionSamples_);
      if (static_cast<int64_t>(usable / frameBytes) >= left) {
        usable = static_cast<size_t>(left) * frameBytes;
        ended = true;
      }
    }
    output->Write(buffer.data(), usable);
    positionSamples_ += static_cast<int64_t>(usable / frameBytes);
    // The loop breaks only after the write, so the last samples before the end position are still
    // played.
    if (ended) break;

    if (result == MPG123_NEW_FORMAT) {
      // The position keeps counting at the first rate; only the output follows the change.
      long rate = 0;
      int channels = 0;
      int encoding = 0;
      if (mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || channels > 2 ||
          !output->Restart(rate, channels)) {
        ended = true;
        break;
      }
      frameBytes = static_cast<size_t>(channels) * kBytesPerSample;
    } else if (result != MPG123_OK) {
      // MPG123_DONE, or a decoding failure that cannot go on: either way this is the end.
      ended = true;
      break;
    }
  }
  // A natural end plays out what is queued. A stop discards it.
  if (ended) {
    output->Drain();
  } else {
    output->Drop();
  }
  output->Close();
  playbackThreadId_ = 0;
  // Only a natural end marks the run ended. A stop leaves the mode to the caller, and the flag is
  // raised after the output is closed.
  if (ended) {
    mode_ = kModeEnded;
    StoreEndFlag(endFlag_, 1);
  }
}

// 1500 ms at 44100 Hz gives 66150 samples. With no rate the result is 0.
int64_t Decoder::MsToSamples(int64_t ms) const { return rate_ > 0 ? ms * rate_ / 1000 : 0; }

int32_t Decoder::SamplesToMs(int64_t samples) const {
  if (rate_ <= 0 || samples <= 0) return 0;
  // 66150 samples at 44100 Hz give 1500 ms. Very long positions are clamped to INT32_MAX.
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, samples * 1000 / rate_));
}

}  // namespace mpeg
