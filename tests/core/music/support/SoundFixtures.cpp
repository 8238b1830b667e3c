/*
 * Makes and measures test sound. Tone synthesizes 16-bit sine PCM, WriteWav and ReadWav convert
 * between Pcm and plain PCM WAV files, and MakeToneMp3 turns a tone into an MP3: lame encodes it
 * on Linux, and on Windows a tone built beforehand is copied. ToneLevel measures one frequency's
 * amplitude with the Goertzel recurrence. ClassifyBlocks applies it to a recording in 50 ms blocks
 * to tell which of two tones sounds when. TempDir owns a fresh temporary folder and removes it
 * when destroyed.
 */
#include "tests/core/music/support/SoundFixtures.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

namespace soundtest {
namespace {

// Writes the low byte first, which is the little-endian order that RIFF requires.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// The last byte is widened to uint32_t before the shift by 24, so a set high bit does not shift
// into int's sign bit.
uint32_t Get32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A file that cannot be opened yields an empty vector.
std::vector<unsigned char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The frame count is round(seconds * rate); for example, 1.5 s at 44100 Hz gives 66150 frames.
// Every channel of a frame gets the same sample.
Pcm Tone(int rate, int channels, double frequency, double seconds, double amplitude) {
  Pcm pcm{rate, channels, {}};
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  pcm.samples.reserve(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) pcm.samples.push_back(static_cast<int16_t>(std::lround(v)));
  }
  return pcm;
}

// Writes a 44-byte header. The RIFF size is 36 plus the data bytes. The fmt chunk is 16 bytes:
// format 1 (PCM), byte rate rate*channels*2, block align channels*2, and 16 bits. For example,
// 66150 mono samples give 132300 data bytes and a RIFF size of 132336.
bool WriteWav(const std::string& path, const Pcm& pcm) {
  const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::string out = "RIFF";
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(pcm.channels));
  Put32(out, static_cast<uint32_t>(pcm.rate));
  Put32(out, static_cast<uint32_t>(pcm.rate * pcm.channels * 2));
  Put16(out, static_cast<uint16_t>(pcm.channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // Casting to uint16_t keeps the two's-complement bits, so negative samples round-trip through
  // Get16.
  for (int16_t s : pcm.samples) Put16(out, static_cast<uint16_t>(s));
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Returns false when the file could not be opened or written.
  return static_cast<bool>(file);
}

// Walks the chunks after the 12-byte RIFF/WAVE header. Only format 1 at 16 bits is accepted, and a
// data chunk met before any fmt chunk rejects the file.
std::optional<Pcm> ReadWav(const std::string& path) {
  const std::vector<unsigned char> bytes = Slurp(path);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  Pcm pcm;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = Get32(bytes.data() + at + 4);
    const unsigned char* body = bytes.data() + at + 8;
    const size_t available = bytes.size() - at - 8;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16) {
      if (Get16(body) != 1 || Get16(body + 14) != 16) return std::nullopt;
      pcm.channels = Get16(body + 2);
      pcm.rate = static_cast<int>(Get32(body + 4));
      haveFormat = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      // A data size of 0, or one that runs past the file's end, is taken as everything that
      // remains.
      const size_t length = size == 0 || size > available ? available : size;
      pcm.samples.resize(length / 2);
      for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>(Get16(body + 2 * i));
      return pcm;
    }
    // Chunks are padded to an even length, so an odd size skips one more byte.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

// Headerless little-endian 16-bit mono; a trailing odd byte is dropped.
Pcm ReadRawMono(const std::string& path, int rate) {
  const std::vector<unsigned char> bytes = Slurp(path);
  Pcm pcm{rate, 1, std::vector<int16_t>(bytes.size() / 2)};
  for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<int16_t>(Get16(bytes.data() + 2 * i));
  return pcm;
}

#ifdef _WIN32

// No encoder runs here: the build made each tone the tests ask for beforehand (sox writes the
// tone, lame encodes it as it does on Linux), named by its parameters.
bool EncodeMp3(const std::string&, const std::string&, int) { return false; }

namespace {

std::string ToneFixtureName(int rate, int channels, double frequency, double seconds) {
  return "tone-" + std::to_string(rate) + "-" + std::to_string(channels) + "-" +
         std::to_string(std::lround(frequency)) + "-" + std::to_string(std::lround(seconds * 1000)) + ".mp3";
}

}  // namespace

// Overwrites any existing file; on failure it prints the expected fixture path and returns false.
bool MakeToneMp3(const std::string& mp3Path, int rate, int channels, double frequency, double seconds) {
  const std::string made =
      std::string(PLUME_TONE_FIXTURES) + "/" + ToneFixtureName(rate, channels, frequency, seconds);
  std::error_code error;
  const bool copied =
      std::filesystem::copy_file(made, mp3Path, std::filesystem::copy_options::overwrite_existing, error);
  if (!copied) std::fprintf(stderr, "tone fixture missing (add it to tests/core/music/CMakeLists.txt): %s\n", made.c_str());
  return copied;
}

#else

// The child runs lame at a constant bitrate. If exec fails, _exit(127) ends it without running the
// parent's exit handlers or flushing its buffers. The result is true only when fork succeeded and
// lame exited with status 0.
bool EncodeMp3(const std::string& wavPath, const std::string& mp3Path, int kbps) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string rate = std::to_string(kbps);
    execlp("lame", "lame", "--quiet", "--cbr", "-b", rate.c_str(), wavPath.c_str(), mp3Path.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakeToneMp3(const std::string& mp3Path, int rate, int channels, double frequency, double seconds) {
  // The source WAV stays beside the MP3; the && skips encoding when the WAV could not be written.
  const std::string wav = mp3Path + ".source.wav";
  return WriteWav(wav, Tone(rate, channels, frequency, seconds)) && EncodeMp3(wav, mp3Path);
}

#endif

// Goertzel recurrence: with coefficient 2cos(2πf/rate), the final s1 and s2 give the squared
// magnitude of the frequency-f term. The value 2·sqrt(power)/count then turns that into the sine's
// amplitude relative to full scale, so a full-scale tone reads about 1. An empty block, one past
// the end, or zero channels reads 0.
double ToneLevel(const Pcm& pcm, int channel, size_t first, size_t count, double frequency) {
  if (pcm.channels <= 0 || first + count > pcm.Frames() || count == 0) return 0.0;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / pcm.rate);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double x = pcm.samples[(first + i) * static_cast<size_t>(pcm.channels) + static_cast<size_t>(channel)] / 32768.0;
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // The max keeps rounding error from passing a slightly negative power to sqrt.
  return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

// Root mean square over every channel of the given frames, as a fraction of full scale 32768.
double RmsLevel(const Pcm& pcm, size_t first, size_t count) {
  const size_t channels = static_cast<size_t>(pcm.channels);
  if (channels == 0 || count == 0 || first + count > pcm.Frames()) return 0.0;
  double sum = 0.0;
  for (size_t i = first * channels; i < (first + count) * channels; ++i) sum += std::pow(pcm.samples[i] / 32768.0, 2);
  return std::sqrt(sum / static_cast<double>(count * channels));
}

ToneBlocks ClassifyBlocks(const Pcm& recording, double firstTone, double secondTone) {
  ToneBlocks result;
  const size_t block = static_cast<size_t>(recording.rate / 20);
  for (size_t first = 0; first + block <= recording.Frames(); first += block, ++result.blocks) {
    const double a = ToneLevel(recording, 0, first, block, firstTone);
    const double b = ToneLevel(recording, 0, first, block, secondTone);
    const int index = static_cast<int>(result.blocks);
    if (a > 0.1 && a > 4 * b) result.first.push_back(index);
    if (b > 0.1 && b > 4 * a) result.second.push_back(index);
  }
  return result;
}

// On Windows it tries up to 100 random names, where create_directory returns true only for a newly
// made folder. Elsewhere, mkdtemp replaces XXXXXX and creates the folder. If both fail, path_
// stays empty.
TempDir::TempDir() {
#ifdef _WIN32
  // A fresh name; create_directory says whether it was new.
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("plume-music-" + std::to_string(seed()));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) path_ = dir.generic_string();
  }
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "plume-music-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
}

// The error_code overload keeps the destructor from throwing, and an empty path removes nothing.
TempDir::~TempDir() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

}  // namespace soundtest
