// The saver itself with music: a saver folder whose settings list an MP3 track and a WAV
// track, run full screen on a private X server with a private sound server. Both tracks reach
// the sound server in order, while the pictures show, and a key still ends the saver.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "tests/core/music/support/SoundFixtures.h"
#include "tests/core/music/support/SoundServer.h"
#include "tests/core/saver/e2e/TestBed.h"

namespace {

using plume::e2e::milliseconds;

constexpr double kMp3Tone = 440.0;
constexpr double kWavTone = 880.0;

TEST(SaverMusic, PlaysTheMp3AndThenTheWavWhileTheShowRuns) {
  if (plume::e2e::SaverRuntime().empty()) GTEST_SKIP() << "the saver has not been built";
  if (!plume::e2e::ToolsPresent()) GTEST_SKIP() << "Xvfb or xdotool missing";
  soundtest::SoundServer sound;
  if (!sound.Ok()) GTEST_SKIP() << "no PulseAudio server could be started";
  plume::e2e::XServer x(320, 240);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  plume::e2e::SaverFolder folder;
  ASSERT_FALSE(folder.Dir().empty());

  const std::string mp3 = folder.Dir() + "/first.mp3";
  const std::string wav = folder.Dir() + "/second.wav";
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, soundtest::kRecordRate, 1, kMp3Tone, 1.5));
  ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(soundtest::kRecordRate, 1, kWavTone, 1.5)));
  const std::string picture = folder.AddPicture("red.bmp", 100, 80, 0xD02020);
  folder.WriteSettings({{"Set", {{"PlayMusic", "1"}, {"RandomMusic", "0"}, {"LoopMusic", "0"}, {"ImageInterval", "1"}}},
                        {"Music", {{mp3, "1"}, {wav, "1"}}}},
                       {picture});

  ASSERT_TRUE(sound.StartRecording());
  plume::e2e::SaverProcess saver(folder, x, {"/s"});
  // Both tracks take three seconds, plus up to one for the end of the MP3 to be noticed.
  std::this_thread::sleep_for(milliseconds(6000));
  ASSERT_TRUE(saver.Running()) << "the saver ended by itself";
  x.Tool({"xdotool", "key", "a"});
  EXPECT_EQ(saver.WaitExit(milliseconds(5000)), 0) << "a key did not end the saver";

  const soundtest::ToneBlocks blocks = soundtest::ClassifyBlocks(sound.StopRecording(), kMp3Tone, kWavTone);
  std::cout << "blocks of the MP3 tone: " << blocks.first.size() << ", of the WAV tone: " << blocks.second.size()
            << " of " << blocks.blocks << "\n";
  EXPECT_GE(blocks.first.size(), 20u) << "the MP3 track did not arrive";
  EXPECT_GE(blocks.second.size(), 20u) << "the WAV track did not arrive";
  if (!blocks.first.empty() && !blocks.second.empty()) {
    EXPECT_LT(blocks.first.back(), blocks.second.front());
  }
}

}  // namespace
