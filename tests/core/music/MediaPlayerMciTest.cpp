// The media player of the Windows build, over the system's media service (MCI): what it
// opens, and which ends of a play it reports. Wine plays nothing without a sound server, so
// the end of a play that runs to its end is checked where a server runs (the end-to-end
// music test); a play cut short by Stop is reported either way.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/music/MediaPlayer.h"
#include "tests/core/music/support/EventLoop.h"
#include "tests/core/music/support/SoundFixtures.h"

namespace plume {

namespace {

class MediaPlayerMci : public ::testing::Test {
 protected:
  void SetUp() override {
    soundtest::EnsureEventLoop();
    player = CreateMediaPlayerOfShell([this] { ++ends; });
    ASSERT_NE(player, nullptr);
    wav = dir.File("tone.wav");
    ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(22050, 1, 440.0, 2.0)));
  }
  // Serves the message queue long enough for a posted notification to arrive.
  void Settle() { soundtest::ServeEventsUntil([] { return false; }, 300); }

  soundtest::TempDir dir;
  std::string wav;
  std::unique_ptr<SoundFilePlayer> player;
  std::string error;
  int ends = 0;
};

TEST_F(MediaPlayerMci, OpensASoundFileAndRefusesWhatIsNone) {
  const std::vector<std::pair<std::string, std::function<std::string()>>> refused = {
      {"missing file", [&] { return dir.File("missing.wav"); }},
      {"text called .wav",
       [&] {
         std::ofstream(dir.File("text.wav")) << "not a sound";
         return dir.File("text.wav");
       }},
      {"a quote in the name", [&] { return dir.File("a\"b.wav"); }},
      {"empty name", [] { return std::string(); }}};
  for (const auto& [kind, name] : refused) {
    EXPECT_FALSE(player->Open(name(), error)) << kind;
    EXPECT_FALSE(player->Playing()) << kind;
  }
  EXPECT_TRUE(player->Open(wav, error)) << error;
  EXPECT_FALSE(player->Playing());
  player->Close();
  player->Close();  // closing twice, or stopping what is closed, is harmless
  player->Stop();
  Settle();
  EXPECT_EQ(ends, 0);
}

TEST_F(MediaPlayerMci, AStoppedPlayReportsItsEndOnceAndLater) {
  player->Open(wav, error);
  player->Play(error);
  player->Stop();
  EXPECT_EQ(ends, 0) << "reported from inside Stop";
  player->Close();
  Settle();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->Playing());
}

TEST_F(MediaPlayerMci, AClosedOrDestroyedPlayReportsNothing) {
  player->Open(wav, error);
  player->Play(error);
  player->Close();
  Settle();
  EXPECT_EQ(ends, 0);

  player->Open(wav, error);
  player->Play(error);
  player->Stop();  // its report is queued ...
  player.reset();  // ... and goes with the player
  Settle();
  EXPECT_EQ(ends, 0);
}

}  // namespace

}  // namespace plume
