#pragma once
// Opens the out123 target that "SetOutputDevice" chose: the sound server or sound card for
// the default device, a WAV file for the PCM-file device.
#include <out123.h>

#include <string>

namespace mpeg {

struct OutputTarget {
  int device = 0;        // OutputDeviceCode
  std::string fileName;  // the file of the PCM-file device
};

// The sound outputs tried in order for the default device. The silent "dummy" and "test"
// modules are left out on purpose: without a real device, playing must fail, not pretend.
#ifdef _WIN32
inline constexpr const char* kSoundDrivers = "win32";
#else
inline constexpr const char* kSoundDrivers = "pulse,alsa,oss";
#endif

// Owns one out123 handle. Closing (or destroying) finishes the target, which for a WAV file
// writes the final sizes into its header.
class SoundOutput {
 public:
  SoundOutput() = default;
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Opens the target and starts it with signed 16-bit samples; false when either fails.
  bool Open(const OutputTarget& target, long rate, int channels);
  // Changes the sample format of an open output (the stream's format changed).
  bool Restart(long rate, int channels);
  // Writes whole sample frames; blocks while the device is busy.
  void Write(const unsigned char* data, size_t bytes);
  void Pause();
  void Continue();
  // Plays out what is buffered (Drain) or throws it away (Drop), then closes.
  void Drain();
  void Drop();
  void Close();

 private:
  out123_handle* handle_ = nullptr;
};

// Whether a device code names a target that this library can open.
bool IsKnownDevice(int device);

}  // namespace mpeg
