// The decoding library itself: MP3 files made from generated tones are decoded into WAV files
// through the PCM-file device, and every call answers wrong states with its error code.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "libs/mpegdll/MpegExports.h"
#include "tests/core/music/support/SoundFixtures.h"

extern "C" {
// Expands the export list into one plain C declaration per library entry point, each entry giving
// its return type, name and parameter list, so the tests call the library's functions directly by
// name.
#define PLUME_MPEG_DECLARE(ret, name, params) ret name params;
PLUME_MPEG_EXPORTS(PLUME_MPEG_DECLARE)
#undef PLUME_MPEG_DECLARE
}

namespace {

using soundtest::Pcm;
using soundtest::TempDir;

// The end flag the library sets from its playback thread; read here as an atomic byte.
struct EndFlag {
  // The library sets this byte nonzero when playback ends; it starts at zero so Wait can tell a
  // finished run from one still going.
  std::atomic<uint8_t> value{0};
  // Hands the library the flag's storage as the volatile byte pointer that Play takes as its end
  // flag.
  volatile uint8_t* Address() { return reinterpret_cast<volatile uint8_t*>(&value); }
  // Playing into a file runs as fast as decoding; the guard only keeps a broken build from hanging.
  bool Wait() {
    // Polls every 10 ms for at most 3000 rounds, so a run that never sets the flag is given up
    // after about 30 seconds.
    for (int i = 0; i < 3000 && value.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reads the flag once more after the loop, so a flag set during the last sleep still counts as
    // ended.
    return value.load() != 0;
  }
};

// One generated tone: sample rate in Hz, channel count, tone frequency in Hz and length in
// seconds; name labels the test instance.
struct ToneCase {
  const char* name;
  int rate;
  int channels;
  double frequency;
  double seconds;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }

class DecodeTone : public ::testing::TestWithParam<ToneCase> {};

// Makes an MP3 of the tone, checks what the library reports after Open, plays it whole into a WAV
// file, then checks the WAV's format, length and spectrum.
TEST_P(DecodeTone, PlaysTheWholeToneIntoAWavFile) {
  const ToneCase& tone = GetParam();
  TempDir dir;
  const std::string mp3 = dir.File("tone.mp3");
  const std::string wav = dir.File("out.wav");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, tone.rate, tone.channels, tone.frequency, tone.seconds));

  // init must succeed before the other calls; every test here calls it before Open.
  ASSERT_NE(init(), 0);
  Open(mp3.c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A LastError of zero or below counts as success; the damaged-file test treats only positive
  // values as error codes.
  ASSERT_LE(LastError(), 0);
  EXPECT_EQ(GetFrequency(), tone.rate);
  EXPECT_EQ(GetLayer(), 3);
  EXPECT_GT(GetBitrate(), 0);
  // The length is in milliseconds, so a 1.0 s tone must read within 30 ms of 1000.
  EXPECT_NEAR(GetLength(), tone.seconds * 1000, 30);
  EXPECT_EQ(GetPlayerMode(), mpeg::kModeStopped);

  // The PCM-file device writes the decoded samples to the named WAV file instead of a sound card.
  SetOutputDevice(mpeg::kDevicePcmFile, wav.c_str());
  ASSERT_LE(LastError(), 0);
  EndFlag ended;
  // Start and end of 0 play the whole stream; a result of 0 means playback started.
  ASSERT_EQ(Play(0, 0, ended.Address()), 0);
  ASSERT_TRUE(ended.Wait());
  EXPECT_EQ(GetPlayerMode(), mpeg::kModeEnded);
  // At the end the position must lie within 1 ms of the reported length.
  EXPECT_NEAR(GetCurrentPos(), GetLength(), 1);
  Close();
  EXPECT_EQ(GetPlayerMode(), mpeg::kModeClosed);

  const std::optional<Pcm> out = soundtest::ReadWav(wav);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->rate, tone.rate);
  EXPECT_EQ(out->channels, tone.channels);
  // The encoder's padding is removed from the decoded stream: the length is the tone's.
  EXPECT_NEAR(static_cast<double>(out->Frames()), tone.seconds * tone.rate, 2);
  // A fifth of a second of frames: 8820 at 44100 Hz, 4410 at 22050 Hz.
  const size_t window = static_cast<size_t>(tone.rate / 5);
  // Centres the window in the output; for 1.0 s at 44100 Hz it starts at 22050 − 4410 = 17640.
  const size_t middle = out->Frames() / 2 - window / 2;
  for (int channel = 0; channel < tone.channels; ++channel) {
    // Each channel must carry the tone at level 0.5, within 0.05, at its own frequency.
    EXPECT_NEAR(soundtest::ToneLevel(*out, channel, middle, window, tone.frequency), 0.5, 0.05) << "channel " << channel;
    // At 1.7 times the tone's frequency each channel's level must stay below 0.02.
    EXPECT_LT(soundtest::ToneLevel(*out, channel, middle, window, tone.frequency * 1.7), 0.02) << "channel " << channel;
  }
}

// Three tones across rates and channel counts; the last lambda names each instance after its case,
// such as mono44k.
INSTANTIATE_TEST_SUITE_P(MpegDllTones, DecodeTone,
                         ::testing::Values(ToneCase{"mono44k", 44100, 1, 440.0, 1.0},
                                           ToneCase{"stereo22k", 22050, 2, 1000.0, 0.5},
                                           ToneCase{"stereo48k", 48000, 2, 300.0, 2.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Play(500, 1250) decodes from 0.5 s to 1.25 s, so the WAV must hold 0.75 × 44100 = 33075 frames
// and the position must end at 1250.
TEST(MpegDll, PlaysAPartBetweenStartAndEndPositions) {
  TempDir dir;
  const std::string mp3 = dir.File("tone.mp3");
  const std::string wav = dir.File("part.wav");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, 44100, 1, 440.0, 2.0));
  init();
  Open(mp3.c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  SetOutputDevice(mpeg::kDevicePcmFile, wav.c_str());
  EndFlag ended;
  ASSERT_EQ(Play(500, 1250, ended.Address()), 0);
  ASSERT_TRUE(ended.Wait());
  EXPECT_EQ(GetCurrentPos(), 1250);
  Close();
  const std::optional<Pcm> out = soundtest::ReadWav(wav);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->Frames(), static_cast<size_t>(0.75 * 44100));
}

// Runs the same open stream three times, each into its own WAV, to show that Restart and a second
// Play after the end both play the stream from its start.
TEST(MpegDll, RestartAndPlayAfterTheEndPlayTheStreamAgain) {
  TempDir dir;
  const std::string mp3 = dir.File("tone.mp3");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, 44100, 1, 440.0, 0.5));
  init();
  Open(mp3.c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EndFlag ended;
  // Each entry pairs a label for failure messages with the call that starts that run.
  const std::vector<std::pair<const char*, std::function<int32_t()>>> again = {
      {"first play", [&] { return Play(0, 0, ended.Address()); }},
      {"restart", [] { return Restart(); }},
      {"play after the end", [&] { return Play(0, 0, ended.Address()); }},
  };
  // Before each call the output goes to a fresh file, run0.wav to run2.wav, so each WAV holds only
  // that run's samples.
  for (size_t i = 0; i < again.size(); ++i) {
    const std::string wav = dir.File("run" + std::to_string(i) + ".wav");
    SetOutputDevice(mpeg::kDevicePcmFile, wav.c_str());
    EXPECT_EQ(again[i].second(), 0) << again[i].first;
    EXPECT_LE(LastError(), 0) << again[i].first;
    ASSERT_TRUE(ended.Wait()) << again[i].first;
    const std::optional<Pcm> out = soundtest::ReadWav(wav);
    ASSERT_TRUE(out.has_value()) << again[i].first;
    // Each run must yield the whole 0.5 s, 22050 frames within 2.
    EXPECT_NEAR(static_cast<double>(out->Frames()), 0.5 * 44100, 2) << again[i].first;
  }
  Close();
}

// Damaged files either fail to open with "Input stream error" or play what they hold and end.
struct DamagedCase {
  const char* name;
  // Takes the good file's bytes and returns the bytes to write as the damaged file.
  std::function<std::string(const std::string& good)> damage;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// Either outcome passes: an Open that reports an error must name kInputStreamError, and one that
// succeeds must play to its end.
TEST_P(DamagedFile, OpensAndEndsOrIsRefused) {
  TempDir dir;
  const std::string good = dir.File("good.mp3");
  ASSERT_TRUE(soundtest::MakeToneMp3(good, 44100, 2, 440.0, 1.0));
  std::ifstream in(good, std::ios::binary);
  // Reads the whole good file into a byte string.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string damaged = dir.File("damaged.mp3");
  // The temporary stream writes the damaged bytes and closes the file at the end of the statement,
  // before Open reads it.
  std::ofstream(damaged, std::ios::binary) << GetParam().damage(bytes);

  init();
  Open(damaged.c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A positive LastError is a refusal; the test ends here once its code is checked.
  if (LastError() > 0) {
    EXPECT_EQ(LastError(), mpeg::kInputStreamError);
    return;
  }
  EXPECT_GE(GetLength(), 0);
  SetOutputDevice(mpeg::kDevicePcmFile, dir.File("out.wav").c_str());
  EndFlag ended;
  ASSERT_EQ(Play(0, 0, ended.Address()), 0);
  ASSERT_TRUE(ended.Wait());
  Close();
  const std::optional<Pcm> out = soundtest::ReadWav(dir.File("out.wav"));
  ASSERT_TRUE(out.has_value());
  // The good tone is 1.0 s, so the output may be shorter but must not run past 1.1 s.
  EXPECT_LE(out->Seconds(), 1.1);
}

// Works on a copy; at is clamped to the size so a position past the end appends instead of
// throwing, and replace removes only the bytes that exist after at.
std::string Spliced(const std::string& bytes, size_t at, const std::string& insert, size_t erase = 0) {
  std::string copy = bytes;
  copy.replace(std::min(at, copy.size()), erase, insert);
  return copy;
}

// The damages cut the file to half or to its first 700 bytes, overwrite 3000 bytes at the middle
// with 0xFF bytes, zero the middle third, or put a fixed 10-byte header before the file or before
// 256 filler bytes.
INSTANTIATE_TEST_SUITE_P(
    MpegDllDamaged, DamagedFile,
    ::testing::Values(
        DamagedCase{"TruncatedHalf", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        DamagedCase{"FirstFrameOnly", [](const std::string& b) { return b.substr(0, 700); }},
        DamagedCase{"GarbageInTheMiddle",
                    [](const std::string& b) { return Spliced(b, b.size() / 2, std::string(3000, '\xff'), 3000); }},
        DamagedCase{"ZeroedMiddle",
                    [](const std::string& b) { return Spliced(b, b.size() / 3, std::string(b.size() / 3, '\0'), b.size() / 3); }},
        DamagedCase{"TagClaimingHugeSize",
                    [](const std::string& b) { return std::string("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + b; }},
        DamagedCase{"OnlyATag", [](const std::string&) { return std::string("ID3\x04\x00\x00\x00\x00\x02\x00", 10) + std::string(256, 'x'); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Each row drives the library into one wrong state and names the code it must report.
struct ErrorCase {
  const char* name;
  // When true, a good 0.3 s tone is opened before the call.
  bool openTone;  // open a good MP3 first
  // Receives the temporary directory's path, for rows that make or name files in it.
  std::function<int32_t(const std::string& dir)> call;
  bool resultIsFailure;  // for calls whose result reports failure ("Play")
  int32_t error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class MpegDllErrors : public ::testing::TestWithParam<ErrorCase> {};

// init and then Close start every row from a closed library, whatever an earlier test left open.
TEST_P(MpegDllErrors, ReportsTheCodeOfTheFailure) {
  const ErrorCase& row = GetParam();
  TempDir dir;
  init();
  Close();
  if (row.openTone) {
    ASSERT_TRUE(soundtest::MakeToneMp3(dir.File("tone.mp3"), 22050, 1, 440.0, 0.3));
    Open(dir.File("tone.mp3").c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_LE(LastError(), 0);
  }
  const int32_t result = row.call(dir.Path());
  // Every row checks the error code; the call's result is checked only where resultIsFailure is
  // set.
  EXPECT_EQ(LastError(), row.error);
  if (row.resultIsFailure) {
    EXPECT_NE(result, 0);
  }
  // No failing call may leave the library playing.
  EXPECT_NE(GetPlayerMode(), mpeg::kModePlaying);
  Close();
  // Close must leave no error behind for the next row.
  EXPECT_LE(LastError(), 0);
}

// End flag for rows whose Play is expected to fail; its value is never read.
std::atomic<uint8_t> gIgnoredFlag{0};

// File-mode Open with all seven stream-mode arguments null.
int32_t OpenFile(const std::string& path) {
  return Open(path.c_str(), mpeg::kFileMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    MpegDllStates, MpegDllErrors,
    ::testing::Values(
        ErrorCase{"PlayWithoutStream", false, [](auto&) { return Play(0, 0, reinterpret_cast<volatile uint8_t*>(&gIgnoredFlag)); }, true, mpeg::kIncorrectMode},
        ErrorCase{"OpenMissingFile", false, [](auto& d) { return OpenFile(d + "/missing.mp3"); }, false,
                  mpeg::kInputStreamError},
        ErrorCase{"OpenNotAnMp3", false,
                  [](auto& d) {
                    // A file of 20000 identical bytes must be refused with kInputStreamError.
                    std::ofstream(d + "/noise.mp3") << std::string(20000, '\x5a');
                    return OpenFile(d + "/noise.mp3");
                  },
                  false, mpeg::kInputStreamError},
        ErrorCase{"OpenEmptyFile", false,
                  [](auto& d) {
                    // The temporary stream creates a zero-length file.
                    std::ofstream(d + "/empty.mp3").flush();
                    return OpenFile(d + "/empty.mp3");
                  },
                  false, mpeg::kInputStreamError},
        ErrorCase{"OpenWithoutName", false, [](auto&) { return OpenFile(""); }, false, mpeg::kInputStreamError},
        ErrorCase{"OpenUnknownMode", false,
                  [](auto&) { return Open(nullptr, 7, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
                  false, mpeg::kIncorrectMode},
        ErrorCase{"StreamModeWithoutReader", false,
                  [](auto&) {
                    // Stream mode with no callbacks at all.
                    return Open(nullptr, mpeg::kStreamMode, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                  },
                  false, mpeg::kInputStreamError},
        ErrorCase{"UnknownOutputDevice", false, [](auto&) { return SetOutputDevice(1, "x.wav"); }, false,
                  mpeg::kOutputDeviceFailure},
        ErrorCase{"PcmFileWithoutName", true,
                  [](auto&) {
                    // Only the error left after both calls and Play's result are checked, not
                    // which of the two calls set the error.
                    SetOutputDevice(mpeg::kDevicePcmFile, "");
                    return Play(0, 0, reinterpret_cast<volatile uint8_t*>(&gIgnoredFlag));
                  },
                  true, mpeg::kOutputDeviceFailure},
        ErrorCase{"PcmFileInMissingFolder", true,
                  [](auto& d) {
                    // A path inside folders that do not exist, so the WAV file cannot be created.
                    SetOutputDevice(mpeg::kDevicePcmFile, (d + "/no/such/folder/out.wav").c_str());
                    return Play(0, 0, reinterpret_cast<volatile uint8_t*>(&gIgnoredFlag));
                  },
                  true, mpeg::kOutputDeviceFailure},
        ErrorCase{"EndBeforeStart", true, [](auto&) { return Play(300, 200, reinterpret_cast<volatile uint8_t*>(&gIgnoredFlag)); }, true,
                  mpeg::kIncorrectMode},
        ErrorCase{"StopWhenNotPlaying", true, [](auto&) { return Stop(); }, false, mpeg::kIncorrectMode},
        ErrorCase{"PauseWhenNotPlaying", true, [](auto&) { return Pause(0); }, false, mpeg::kIncorrectMode},
        ErrorCase{"ResumeWhenNotPaused", true, [](auto&) { return Pause(1); }, false, mpeg::kIncorrectMode},
        ErrorCase{"RestartWithoutStream", false, [](auto&) { return Restart(); }, false, mpeg::kIncorrectMode},
        ErrorCase{"SeekWithoutStream", false, [](auto&) { return Seek(100); }, false, mpeg::kIncorrectMode}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Stream mode: the six callbacks read an MP3 held in memory.
struct MemoryStream {
  std::string bytes;
  // Read position in bytes, moved by MemRead, MemRestart and MemSeek.
  size_t at = 0;
  bool nonseekable = false;
  // Counts MemOpen and matching MemClose calls so the test can check each happens once.
  int opens = 0;
  int closes = 0;
};

// owner is the last argument given to Open; setting context to it makes every later callback
// receive this stream.
extern "C" void MemOpen(void* owner, uint8_t* nonseekable, void** context) {
  auto* stream = static_cast<MemoryStream*>(owner);
  ++stream->opens;
  *nonseekable = stream->nonseekable ? 1 : 0;
  *context = stream;
}
extern "C" void MemClose(void* owner, void* context) {
  // A close counts only when the context is the one MemOpen handed out.
  if (owner == context) ++static_cast<MemoryStream*>(context)->closes;
}
// Rewinds to byte 0 and reports success with 1.
extern "C" void MemRestart(void*, void* context, uint8_t* res) {
  static_cast<MemoryStream*>(context)->at = 0;
  *res = 1;
}
extern "C" void MemRead(void*, void* context, void* buffer, int32_t toRead, int32_t* bytesRead, uint8_t* res) {
  auto* stream = static_cast<MemoryStream*>(context);
  // Copies at most what is left: with 100 bytes, at 90 and toRead 32, n is 10; at the end n is 0,
  // so bytesRead is 0.
  const size_t n = std::min(static_cast<size_t>(toRead), stream->bytes.size() - stream->at);
  std::memcpy(buffer, stream->bytes.data() + stream->at, n);
  stream->at += n;
  *bytesRead = static_cast<int32_t>(n);
  *res = 1;
}
// moveMethod 0 seeks from the start, 1 from the current position, anything else from the end.
extern "C" void MemSeek(void*, void* context, int32_t numbytes, int32_t moveMethod, int32_t* res) {
  auto* stream = static_cast<MemoryStream*>(context);
  const int64_t base = moveMethod == 0 ? 0 : moveMethod == 1 ? static_cast<int64_t>(stream->at)
                                                             : static_cast<int64_t>(stream->bytes.size());
  const int64_t target = base + numbytes;
  // With 1000 bytes, at 200, moveMethod 1 and numbytes −300 the target is −100, so the seek fails
  // with −1 and the position stays.
  if (target < 0 || target > static_cast<int64_t>(stream->bytes.size())) {
    *res = -1;
    return;
  }
  // On success the new absolute position is also the result.
  stream->at = static_cast<size_t>(target);
  *res = static_cast<int32_t>(target);
}
extern "C" void MemSize(void*, void* context, int32_t* res) {
  *res = static_cast<int32_t>(static_cast<MemoryStream*>(context)->bytes.size());
}

class StreamMode : public ::testing::TestWithParam<bool> {};

// Decodes one tone through file mode and then through the memory callbacks, and compares the two
// WAV files.
TEST_P(StreamMode, DecodesTheSameSamplesAsFileMode) {
  TempDir dir;
  const std::string mp3 = dir.File("tone.mp3");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, 44100, 2, 660.0, 0.6));
  init();
  EndFlag ended;
  OpenFile(mp3);
  SetOutputDevice(mpeg::kDevicePcmFile, dir.File("file.wav").c_str());
  ASSERT_EQ(Play(0, 0, ended.Address()), 0);
  ASSERT_TRUE(ended.Wait());
  Close();

  MemoryStream stream;
  // The parameter marks the memory stream as nonseekable.
  stream.nonseekable = GetParam();
  std::ifstream in(mp3, std::ios::binary);
  stream.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Open(nullptr, mpeg::kStreamMode, reinterpret_cast<void*>(&MemOpen), reinterpret_cast<void*>(&MemClose),
       reinterpret_cast<void*>(&MemRestart), reinterpret_cast<void*>(&MemRead), reinterpret_cast<void*>(&MemSeek),
       reinterpret_cast<void*>(&MemSize), &stream);
  ASSERT_LE(LastError(), 0);
  // Open must call MemOpen exactly once.
  EXPECT_EQ(stream.opens, 1);
  SetOutputDevice(mpeg::kDevicePcmFile, dir.File("stream.wav").c_str());
  ASSERT_EQ(Play(0, 0, ended.Address()), 0);
  ASSERT_TRUE(ended.Wait());
  Close();
  // Close must call MemClose exactly once with the context MemOpen gave.
  EXPECT_EQ(stream.closes, 1);

  const std::optional<Pcm> fromFile = soundtest::ReadWav(dir.File("file.wav"));
  const std::optional<Pcm> fromStream = soundtest::ReadWav(dir.File("stream.wav"));
  ASSERT_TRUE(fromFile && fromStream);
  if (GetParam()) {
    // Read straight through, the encoder's padding may stay in: the tone itself must match.
    ASSERT_GE(fromStream->Frames(), fromFile->Frames());
    // Checks channel 0 from 0.1 s to 0.3 s at 44100 Hz.
    EXPECT_NEAR(soundtest::ToneLevel(*fromStream, 0, 4410, 8820, 660.0), 0.5, 0.05);
  } else {
    // A seekable stream must decode to exactly the samples of file mode.
    EXPECT_EQ(fromStream->samples, fromFile->samples);
  }
}

// Names the two instances Seekable and Nonseekable.
INSTANTIATE_TEST_SUITE_P(MpegDllStream, StreamMode, ::testing::Values(false, true),
                         [](const auto& testCase) { return std::string(testCase.param ? "Nonseekable" : "Seekable"); });

#ifndef _WIN32
// Linux: the sound reaches PulseAudio, ALSA or OSS, each of which can be taken away here.
TEST(MpegDll, PlayWithoutASoundDeviceFailsWithOutputDeviceFailure) {
  // No sound server, no sound card configuration, no OSS device: nothing can take the sound.
  if (access("/dev/dsp", F_OK) == 0) GTEST_SKIP() << "an OSS device exists on this machine";
  TempDir dir;
  const std::string alsaConf = dir.File("empty-alsa.conf");
  // An empty ALSA configuration file, so ALSA finds no card to use.
  std::ofstream(alsaConf).flush();
  // Points PulseAudio at a socket that does not exist in the temporary folder.
  setenv("PULSE_SERVER", ("unix:" + dir.File("no-such-socket")).c_str(), 1);
  setenv("ALSA_CONFIG_PATH", alsaConf.c_str(), 1);
  ASSERT_TRUE(soundtest::MakeToneMp3(dir.File("tone.mp3"), 22050, 1, 440.0, 0.3));
  init();
  OpenFile(dir.File("tone.mp3"));
  // The sound-output device with an empty name, instead of the PCM-file device.
  SetOutputDevice(mpeg::kDeviceSoundOutput, "");
  EndFlag ended;
  // Play must report failure when no output can be opened.
  EXPECT_NE(Play(0, 0, ended.Address()), 0);
  EXPECT_EQ(LastError(), mpeg::kOutputDeviceFailure);
  // The failed Play leaves the player stopped, not playing.
  EXPECT_EQ(GetPlayerMode(), mpeg::kModeStopped);
  // No end notification arrives for a run that never started.
  EXPECT_EQ(ended.value.load(), 0);
  Close();
}
#endif

}  // namespace
