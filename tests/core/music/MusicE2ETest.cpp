// End to end: a private PulseAudio server with a null sink; the music component plays an MP3
// track (through the decoding library) and then a WAV track (through the media player: Qt
// Multimedia on Linux, MCI under Wine, whose sound goes to the same server), and a recording
// of the sink's monitor shows both tones, in that order. Without any sound device the music
// stays silent and the program keeps running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "core/music/MusicList.h"
#include "platform/MainThreadTimer.h"
#include "tests/core/music/support/EventLoop.h"
#include "tests/core/music/support/SoundFixtures.h"
#include "tests/core/music/support/SoundServer.h"

namespace plume {

namespace {

using soundtest::TempDir;

constexpr int kRate = soundtest::kRecordRate;
constexpr double kMp3Tone = 440.0;
constexpr double kWavTone = 880.0;

// Serves the event loop until the condition holds; the limit only guards against a hang.
bool PumpUntil(const std::function<bool()>& condition, int limitMs) {
  return soundtest::ServeEventsUntil(condition, limitMs);
}

class MusicEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    EndMusic();
    FreeMusicPlayers();
  }
  TempDir dir_;
};

TEST_F(MusicEndToEnd, AnMp3TrackThenAWavTrackReachTheSoundServer) {
  soundtest::SoundServer server;
  if (!server.Ok()) GTEST_SKIP() << "no PulseAudio server could be started";
  soundtest::EnsureEventLoop();
  const std::string mp3 = dir_.File("first.mp3");
  const std::string wav = dir_.File("second.wav");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, kRate, 1, kMp3Tone, 1.5));
  ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(kRate, 1, kWavTone, 1.5)));
  ASSERT_TRUE(server.StartRecording());

  // The real decoding library from the programs' folder.
  CreateMp3Player();
  Mp3Player->PathToDLL = PLUME_BIN_DIR;
  Mp3Player->LoadDecoder();
  StartMusic(true, {mp3, wav}, false, false);
  ASSERT_TRUE(Mp3Player->Playing());
  ASSERT_TRUE(PumpUntil([] { return MediaPlayer != nullptr; }, 15000)) << "the MP3 track never ended";
  ASSERT_TRUE(PumpUntil([] { return MusicSet.CurrentIndex == -1; }, 15000)) << "the WAV track never ended";
  PumpUntil([] { return false; }, 300);  // the tail of the recording
  const soundtest::ToneBlocks blocks = soundtest::ClassifyBlocks(server.StopRecording(), kMp3Tone, kWavTone);
  const std::vector<int>& lowBlocks = blocks.first;
  const std::vector<int>& highBlocks = blocks.second;
  std::cout << "blocks of the MP3 tone: " << lowBlocks.size() << ", of the WAV tone: " << highBlocks.size() << " of "
            << blocks.blocks << "\n";
  // 1.5 s of each tone is 30 blocks; allow for the edges and the server's latency.
  EXPECT_GE(lowBlocks.size(), 20u) << "the MP3 tone did not arrive";
  EXPECT_GE(highBlocks.size(), 20u) << "the WAV tone did not arrive";
  if (!lowBlocks.empty() && !highBlocks.empty()) {
    EXPECT_LT(lowBlocks.back(), highBlocks.front());
  }
}

TEST_F(MusicEndToEnd, ClosingWhileAWavPlaysStopsItAndItsLateEndStartsNothing) {
  soundtest::SoundServer server;
  if (!server.Ok()) GTEST_SKIP() << "no PulseAudio server could be started";
  soundtest::EnsureEventLoop();
  const std::string wav = dir_.File("long.wav");
  const std::string mp3 = dir_.File("next.mp3");
  ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(kRate, 1, kWavTone, 5.0)));
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, kRate, 1, kMp3Tone, 0.5));
  StartMusic(true, {wav, mp3}, false, true);
  ASSERT_NE(MediaPlayer, nullptr);
  ASSERT_TRUE(PumpUntil([] { return MediaPlayer->Playing(); }, 10000)) << "the WAV track never started";
  static int notifications = 0;
  notifications = 0;
  // The same kind of player, whose ends are counted on their way to the music list.
  MediaPlayer = soundtest::MakeShellSoundFilePlayer([] {
    ++notifications;
    MusicTrackEnded(nullptr);
  });
  std::string error;
  ASSERT_TRUE(MediaPlayer->Open(wav, error)) << error;
  ASSERT_TRUE(MediaPlayer->Play(error)) << error;
  ASSERT_TRUE(PumpUntil([] { return MediaPlayer->Playing(); }, 10000)) << "the WAV track never started again";

  EndMusic();
  EXPECT_FALSE(MediaPlayer->Playing());
  PumpUntil([] { return false; }, 500);  // lets the stopped play's notification arrive
  EXPECT_FALSE(MediaPlayer->Playing());
  EXPECT_EQ(notifications, 1) << "the stopped play reports its end once";
  EXPECT_EQ(Mp3Player, nullptr) << "the next track started after the close";
  EXPECT_EQ(MusicSet.CurrentFile, "");
}

#ifndef _WIN32
// Linux only: there the sound server and the sound cards can be taken away from the process.
TEST_F(MusicEndToEnd, WithoutASoundDeviceTheMusicIsSilentAndTheProgramRuns) {
  const std::string alsaConf = dir_.File("empty-alsa.conf");
  std::ofstream(alsaConf).flush();
  setenv("PULSE_SERVER", ("unix:" + dir_.File("no-such-socket")).c_str(), 1);
  setenv("ALSA_CONFIG_PATH", alsaConf.c_str(), 1);
  soundtest::EnsureEventLoop();
  const std::string mp3 = dir_.File("first.mp3");
  const std::string wav = dir_.File("second.wav");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, kRate, 1, kMp3Tone, 0.5));
  ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(kRate, 1, kWavTone, 0.5)));

  CreateMp3Player();
  Mp3Player->PathToDLL = PLUME_BIN_DIR;
  Mp3Player->LoadDecoder();
  StartMusic(true, {mp3, wav}, false, true);
  EXPECT_TRUE(Mp3Player->Loaded());
  EXPECT_FALSE(Mp3Player->Playing());
  EXPECT_EQ(MediaPlayer, nullptr) << "a failed track ends the music";

  PlayWithMediaPlayer(wav);  // the media player, asked directly, fails quietly too
  bool ticked = false;
  const auto timer = plume::MakeMainThreadTimer([&] { ticked = true; }, true);
  timer->Start(500);
  EXPECT_TRUE(PumpUntil([&] { return ticked; }, 10000)) << "the event loop stopped running";
  EndMusic();
}
#endif

}  // namespace

}  // namespace plume
