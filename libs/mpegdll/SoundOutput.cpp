/*
 * Wraps one out123 handle. Open creates it, opens the chosen target and starts it. Write, Pause,
 * Continue, Drain and Drop act on that handle, and Close deletes it. Every method but Open first
 * checks for a handle, so a call on a closed or failed output does nothing, and Restart returns
 * false. Open always closes any earlier handle first, so opening again never leaves one behind.
 */
#include "libs/mpegdll/SoundOutput.h"

#include <mpg123.h>

#include "libs/mpegdll/MpegExports.h"

namespace mpeg {

bool IsKnownDevice(int device) { return device == kDeviceSoundOutput || device == kDevicePcmFile; }

SoundOutput::~SoundOutput() { Close(); }

bool SoundOutput::Open(const OutputTarget& target, long rate, int channels) {
  Close();
  if (!IsKnownDevice(target.device)) return false;
  // The PCM-file device needs a file name; an empty one fails before any handle is created.
  if (target.device == kDevicePcmFile && target.fileName.empty()) return false;
  handle_ = out123_new();
  if (handle_ == nullptr) return false;
  // OUT123_QUIET keeps out123 from printing its own messages, so the caller learns of a failure
  // only from the false result.
  out123_param_int(handle_, OUT123_FLAGS, OUT123_QUIET);
  const bool toFile = target.device == kDevicePcmFile;
  const int opened = toFile ? out123_open(handle_, "wav", target.fileName.c_str())
                            : out123_open(handle_, kSoundDrivers, nullptr);
  // Opening and starting are checked together: a failure in either deletes the half-set-up handle,
  // so handle_ is null after any false return.
  if (opened != OUT123_OK || out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) != OUT123_OK) {
    Close();
    return false;
  }
  return true;
}

bool SoundOutput::Restart(long rate, int channels) {
  if (handle_ == nullptr) return false;
  // Draining before the stop plays out the samples already queued in the old format before the new
  // format starts.
  out123_drain(handle_);
  out123_stop(handle_);
  return out123_start(handle_, rate, channels, MPG123_ENC_SIGNED_16) == OUT123_OK;
}

void SoundOutput::Write(const unsigned char* data, size_t bytes) {
  if (handle_ != nullptr && bytes > 0) out123_play(handle_, const_cast<unsigned char*>(data), bytes);
}

void SoundOutput::Pause() {
  if (handle_ != nullptr) out123_pause(handle_);
}

void SoundOutput::Continue() {
  if (handle_ != nullptr) out123_continue(handle_);
}

void SoundOutput::Drain() {
  if (handle_ != nullptr) out123_drain(handle_);
}

void SoundOutput::Drop() {
  if (handle_ != nullptr) out123_drop(handle_);
}

void SoundOutput::Close() {
  if (handle_ == nullptr) return;
  out123_del(handle_);  // stops and closes; the WAV writer completes its header here
  handle_ = nullptr;
}

}  // namespace mpeg
