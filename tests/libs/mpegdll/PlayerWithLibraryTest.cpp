// The MP3 player component over the real decoding library: a generated tone plays into a WAV
// file, the position timer sees the end flag that the library's thread sets, and the end
// event lets the owner play the stream again.
#include <gtest/gtest.h>

#include "core/music/MPEGPlay.h"
#include "tests/core/music/support/EventLoop.h"
#include "tests/core/music/support/SoundFixtures.h"

namespace plume {

namespace {

TEST(PlayerWithLibrary, PlaysToTheEndAndAgainThroughRestart) {
  soundtest::EnsureEventLoop();
  soundtest::TempDir dir;
  const std::string mp3 = dir.File("tone.mp3");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, 32000, 2, 500.0, 0.8));

  TMPEGPlayer player;
  player.PathToDLL = PLUME_BIN_DIR;
  player.UseTimer = true;
  player.SetTimerFreq(20);
  player.OutFilename = dir.File("first.wav");
  player.SetOutputDevice(TOutputDevice::pcmfile);
  std::vector<int32_t> positions;
  int ends = 0;
  player.OnPosUpdate = [&](int32_t pos, int32_t len) {
    EXPECT_EQ(len, 800);
    positions.push_back(pos);
  };
  player.OnPlayEnd = [&](void*) { ++ends; };
  player.LoadDecoder();
  player.SetStreamName(mp3);
  player.Open();
  EXPECT_EQ(player.GetLength(), 800);

  auto playToEnd = [&](int expectedEnds) {
    return soundtest::ServeEventsUntil([&] { return ends >= expectedEnds; }, 30000) && ends == expectedEnds;
  };
  player.Play();
  ASSERT_TRUE(playToEnd(1));
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.PlayedXTimes(), 2);
  EXPECT_EQ(positions.back(), 800);
  EXPECT_NE(player.GetPlayerMode(), mpeg::kModePlaying);

  // Played before: the second Play goes through the library's Restart, same output file.
  player.Play();
  ASSERT_TRUE(playToEnd(2));
  EXPECT_EQ(player.PlayedXTimes(), 3);
  player.Close();

  const std::optional<soundtest::Pcm> out = soundtest::ReadWav(dir.File("first.wav"));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->rate, 32000);
  EXPECT_EQ(out->channels, 2);
  EXPECT_NEAR(out->Seconds(), 0.8, 0.001);
  EXPECT_NEAR(soundtest::ToneLevel(*out, 1, 8000, 6400, 500.0), 0.5, 0.05);
}

}  // namespace

}  // namespace plume
