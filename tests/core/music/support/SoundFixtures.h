#pragma once
// Sound fixtures made by the tests themselves: tones written as WAV, encoded to MP3 with
// lame, WAV files read back, and a single-frequency level meter.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

// Interleaved signed 16-bit samples.
struct Pcm {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// A sine tone, the same on every channel; amplitude 0..1 of full scale.
Pcm Tone(int rate, int channels, double frequency, double seconds, double amplitude = 0.5);
bool WriteWav(const std::string& path, const Pcm& pcm);
// Reads a 16-bit PCM WAV file; a data chunk whose size is unset or too large runs to the end.
std::optional<Pcm> ReadWav(const std::string& path);
// Reads raw mono signed 16-bit little-endian samples.
Pcm ReadRawMono(const std::string& path, int rate);
// Encodes a WAV file to MP3 with lame at a constant bit rate; false when lame fails (and
// always on Windows, where no encoder runs).
bool EncodeMp3(const std::string& wavPath, const std::string& mp3Path, int kbps = 128);
// Writes a tone as WAV and encodes it as MP3 at mp3Path (the WAV sits beside it). On Windows
// the build made the tone beforehand (tests/core/music/CMakeLists.txt lists those tones), and this
// copies it to mp3Path.
bool MakeToneMp3(const std::string& mp3Path, int rate, int channels, double frequency, double seconds);

// The amplitude (0..1 of full scale) of one frequency in frames [first, first + count) of
// one channel, by the Goertzel filter.
double ToneLevel(const Pcm& pcm, int channel, size_t first, size_t count, double frequency);
// Root mean square level (0..1) of frames [first, first + count), all channels.
double RmsLevel(const Pcm& pcm, size_t first, size_t count);

// Which of two tones sounds in each 50 ms block of a recording.
struct ToneBlocks {
  std::vector<int> first;   // blocks where the first tone clearly dominates
  std::vector<int> second;  // blocks where the second tone clearly dominates
  size_t blocks = 0;
};
ToneBlocks ClassifyBlocks(const Pcm& recording, double firstTone, double secondTone);

// A private temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace soundtest
