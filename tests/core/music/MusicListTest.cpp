// The music list: the order of the tracks, their routing by extension, and the chain from one
// track to the next, with the fake decoding library beside this test as the MP3 library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/music/MusicList.h"
#include "tests/core/music/support/EventLoop.h"
#include "tests/core/music/support/FakeMpeg.h"

namespace plume {

namespace {

// Advances the list `steps` times and records each CurrentIndex, where -1 means nothing is chosen.
// At each step it also checks that CurrentFile is the chosen entry, or empty for -1. For example,
// three tracks without looping give {0, 1, 2, -1} in four steps.
std::vector<int32_t> Indices(int steps) {
  std::vector<int32_t> seen;
  for (int i = 0; i < steps; ++i) {
    NextMusicFile();
    seen.push_back(MusicSet.CurrentIndex);
    const bool chosen = MusicSet.CurrentIndex >= 0;
    // The index is turned into size_t only when it is not -1, so Files is never read at a negative
    // index.
    EXPECT_EQ(MusicSet.CurrentFile, chosen ? (*MusicSet.Files)[static_cast<size_t>(MusicSet.CurrentIndex)] : "");
  }
  return seen;
}

// The order tests only move through names, so these paths need not exist; NextMusicFile still
// returns "/music/0.mp3" for a missing file.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("/music/" + std::to_string(i) + ".mp3");
  return names;
}

class MusicOrder : public ::testing::Test {
 protected:
  // Clearing after each test keeps tracks and a chosen index from leaking into the next one
  // through the global MusicSet.
  void TearDown() override { ClearMusicList(); }
};

// One table row: a name for the instance, the track count, the loop flag, and the indices that
// successive NextMusicFile calls must yield.
struct ListOrderCase {
  const char* name;
  int count;
  bool loop;
  std::vector<int32_t> indices;
};

// Lets gtest show the row by its name in messages instead of dumping its bytes.
void PrintTo(const ListOrderCase& c, std::ostream* os) { *os << c.name; }

class ListOrder : public ::testing::TestWithParam<ListOrderCase> {};

// Sequential order, with random false, must follow the list. PickCount stays -1 in these rows,
// whereas random looping counts its draws.
TEST_P(ListOrder, FollowsTheList) {
  const ListOrderCase& row = GetParam();
  SetMusicList(Names(row.count), false, row.loop);
  EXPECT_EQ(Indices(static_cast<int>(row.indices.size())), row.indices);
  EXPECT_EQ(MusicSet.PickCount, -1);
}

// The last argument names each instance by its row, such as ListOrder.FollowsTheList/ThreeOnce.
INSTANTIATE_TEST_SUITE_P(MusicListOrder, ListOrder,
                         ::testing::Values(ListOrderCase{"ThreeOnce", 3, false, {0, 1, 2, -1}},
                                           ListOrderCase{"OneLooping", 1, true, {0, 0, 0, 0, 0}},
                                           ListOrderCase{"ThreeLooping", 3, true, {0, 1, 2, 0, 1, 2, 0}},
                                           ListOrderCase{"OneOnce", 1, false, {0, -1}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Once through in random order, four tracks give four draws in [0, 4) and then -1. Draws are with
// replacement, so at least one of the 100 runs should repeat an index; all 100 runs free of
// repeats has odds of (24/256)^100.
TEST_F(MusicOrder, RandomOnceDrawsExactlyAsManyTracksAsTheListHolds) {
  bool sawRepeat = false;
  for (int run = 0; run < 100; ++run) {
    SetMusicList(Names(4), true, false);
    const std::vector<int32_t> drawn = Indices(5);
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(drawn[static_cast<size_t>(i)], 0);
      EXPECT_LT(drawn[static_cast<size_t>(i)], 4);
    }
    EXPECT_EQ(drawn[4], -1);
    EXPECT_EQ(MusicSet.PickCount, -1);
    // The first four draws put into a set with fewer than four members means some index came
    // twice.
    sawRepeat = sawRepeat || std::set<int32_t>(drawn.begin(), drawn.begin() + 4).size() < 4;
  }
  EXPECT_TRUE(sawRepeat) << "draws are with replacement";
}

// Looping random order over two tracks: 200 draws must contain both indices and never -1, some
// draw must equal the one before it, and PickCount reads 199 at the end.
TEST_F(MusicOrder, RandomLoopingNeverEndsAndMayRepeatATrack) {
  SetMusicList(Names(2), true, true);
  const std::vector<int32_t> drawn = Indices(200);
  EXPECT_EQ(std::set<int32_t>(drawn.begin(), drawn.end()), (std::set<int32_t>{0, 1}));
  bool twiceInARow = false;
  for (size_t i = 1; i < drawn.size(); ++i) twiceInARow = twiceInARow || drawn[i] == drawn[i - 1];
  EXPECT_TRUE(twiceInARow);
  EXPECT_EQ(MusicSet.PickCount, 199);
}

// SetMusicList copies the vector, so changing `source` afterwards still leaves "/music/0.mp3"
// first. Clearing empties Files and resets CurrentFile and CurrentIndex.
TEST_F(MusicOrder, TheListIsACopyAndClearingForgetsTheChoice) {
  std::vector<std::string> source = Names(2);
  SetMusicList(source, false, false);
  source[0] = "/changed.mp3";
  NextMusicFile();
  EXPECT_EQ(MusicSet.CurrentFile, "/music/0.mp3");
  ClearMusicList();
  EXPECT_TRUE(MusicSet.Files->empty());
  EXPECT_EQ(MusicSet.CurrentFile, "");
  EXPECT_EQ(MusicSet.CurrentIndex, -1);
  NextMusicFile();  // an empty list chooses nothing
  EXPECT_EQ(MusicSet.CurrentFile, "");
  EXPECT_EQ(MusicSet.CurrentIndex, -1);
}

TEST(MusicRoute, ByExtension) {
  // Only a last extension of .mp3, in any letter case and with the flag false, goes to Mp3Player.
  // A trailing space, .mp3 in a folder name, a later extension, or the flag set each route to
  // MediaPlayer.
  const std::vector<std::tuple<std::string, bool, TMusicRoute>> rows = {
      {"/m/a.mp3", false, TMusicRoute::Mp3Player},      {"/m/a.MP3", false, TMusicRoute::Mp3Player},
      {"/m/a.Mp3", false, TMusicRoute::Mp3Player},      {"/m/a.b.mP3", false, TMusicRoute::Mp3Player},
      {"/m/a.wav", false, TMusicRoute::MediaPlayer},    {"/m/a.mid", false, TMusicRoute::MediaPlayer},
      {"/m/a.mp2", false, TMusicRoute::MediaPlayer},    {"/m/a", false, TMusicRoute::MediaPlayer},
      {"/m/a.mp3.wav", false, TMusicRoute::MediaPlayer}, {"/m.mp3/a", false, TMusicRoute::MediaPlayer},
      {"/m/a.mp3 ", false, TMusicRoute::MediaPlayer},   {"/m/a.mp3", true, TMusicRoute::MediaPlayer},
      {"/m/a.MP3", true, TMusicRoute::MediaPlayer},     {"/m/a.wav", true, TMusicRoute::MediaPlayer}};
  // The name and flag in the message identify the failing row.
  for (const auto& [name, through, route] : rows)
    EXPECT_EQ(MusicRouteOf(name, through), route) << name << " through=" << through;
}

// --- playing through the players ---------------------------------------------------------------

// A media player that only remembers what it was asked to open.
std::string openedByMediaPlayer;
// Open stores the path in openedByMediaPlayer and succeeds, Play succeeds, and Playing always
// reports false.
class RecordingPlayer final : public SoundFilePlayer {
 public:
  bool Open(const std::string& path, std::string&) override {
    openedByMediaPlayer = path;
    return true;
  }
  bool Play(std::string&) override { return true; }
  void Stop() override {}
  void Close() override {}
  bool Playing() const override { return false; }
};
// Has the factory shape MusicShell::MakePlayer takes, but drops the end callback, so this player
// never reports an end to the music list.
std::unique_ptr<SoundFilePlayer> MakeRecordingPlayer(std::function<void()>) { return std::make_unique<RecordingPlayer>(); }

class MusicPlayback : public ::testing::Test {
 protected:
  // Resets all global music state: players freed, MusicSet set to its defaults,
  // Mp3ThroughMediaPlayer off, and the fake library's control block reset with length 3000. It
  // also makes a folder named after the test, so tests do not share files.
  void SetUp() override {
    soundtest::EnsureEventLoop();
    FreeMusicPlayers();
    MusicSet = TMyMusicSet{};
    Mp3ThroughMediaPlayer = false;
    fake = &fakempeg::ResetControl();
    fake->length = 3000;
    dir = std::filesystem::temp_directory_path() /
          ("musiclist-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
  }
  // Reinstalling a default MusicShell keeps the recording shell from carrying over into later
  // tests.
  void TearDown() override {
    EndMusic();
    FreeMusicPlayers();
    InstallMusicShell(MusicShell{});
    std::filesystem::remove_all(dir);
  }
  // The media player is then a RecordingPlayer, so the path it is given can be checked without
  // real playback.
  void RecordWhatTheMediaPlayerOpens() {
    MusicShell recording;
    recording.MakePlayer = &MakeRecordingPlayer;
    InstallMusicShell(recording);
    openedByMediaPlayer.clear();
  }
  std::string File(const std::string& name) {
    const std::string path = (dir / name).string();
    // The content is not sound; these tests only need the file to exist.
    std::ofstream(path) << "sound";
    return path;
  }
  // A path inside the folder that is never created.
  std::string Missing(const std::string& name) { return (dir / name).string(); }
  // The current MP3 track plays to its end and the position timer notices.
  void EndMp3Track() {
    // Calls PosTimerTick directly instead of waiting for the timer, so the player sees the end and
    // the list moves on before this returns.
    fake->EndStream();
    Mp3Player->PosTimerTick(nullptr);
  }

  FakeMpegControl* fake = nullptr;
  std::filesystem::path dir;
};

// Music switched off and an empty list each start nothing: no player is made and the library's
// init is never called.
TEST_F(MusicPlayback, NothingStartsWhenMusicIsOffOrTheListEmpty) {
  StartMusic(false, {File("a.mp3")}, false, false);
  StartMusic(true, {}, false, false);
  EXPECT_EQ(Mp3Player, nullptr);
  EXPECT_EQ(MediaPlayer, nullptr);
  EXPECT_EQ(fake->Count("init"), 0);
}

// The fake records the opened name, device 0 and priority 0, and a single Play. The position timer
// runs with frequency 1000.
TEST_F(MusicPlayback, Mp3TrackPlaysThroughTheLibraryBesideTheProgram) {
  const std::string a = File("a.mp3");
  StartMusic(true, {a}, false, false);
  ASSERT_NE(Mp3Player, nullptr);
  EXPECT_TRUE(Mp3Player->Loaded());
  EXPECT_EQ(fake->openName, a);
  EXPECT_EQ(fake->device, 0);
  EXPECT_EQ(fake->priority, 0);
  EXPECT_EQ(fake->Count("Play"), 1);
  EXPECT_EQ(Mp3Player->TimerFreq(), 1000);
  EXPECT_TRUE(Mp3Player->PosTimerActive());
  EXPECT_EQ(MusicSet.CurrentFile, a);
  EXPECT_EQ(MediaPlayer, nullptr);
}

// A name is appended only when the Open count has grown, so the final end, which opens nothing,
// adds no entry and `played` must equal the three files in order.
TEST_F(MusicPlayback, OnceThroughPlaysEachTrackThenStops) {
  const std::vector<std::string> files = {File("a.mp3"), File("b.mp3"), File("c.mp3")};
  StartMusic(true, files, false, false);
  std::vector<std::string> played = {fake->openName};
  for (int i = 0; i < 3; ++i) {
    EndMp3Track();
    if (fake->Count("Open") > static_cast<int>(played.size())) played.push_back(fake->openName);
  }
  EXPECT_EQ(played, files);
  EXPECT_FALSE(Mp3Player->Playing());
  EXPECT_EQ(MusicSet.CurrentFile, "");
}

// Three ends of one looping track give four Opens: the first play plus three replays.
TEST_F(MusicPlayback, OneTrackLoopingPlaysAgainAndAgain) {
  const std::string a = File("a.mp3");
  StartMusic(true, {a}, false, true);
  for (int i = 0; i < 3; ++i) EndMp3Track();
  EXPECT_EQ(fake->Count("Open"), 4);
  EXPECT_EQ(fake->openName, a);
  EXPECT_TRUE(Mp3Player->Playing());
}

// For each unusable second entry, ending the first MP3 opens nothing further. CurrentIndex stays
// at 1, the position timer stops and no media player is made, so the third track is never reached.
TEST_F(MusicPlayback, AnUnusableSecondEntryEndsTheMusic) {
  const std::vector<std::pair<std::string, std::string>> seconds = {
      {"missing file", Missing("gone.mp3")},
      {"folder", dir.string()},
      {"address", "http://example.invalid/song.mp3"},
      {"resource", "(Resource) song.mp3"},
      {"empty", ""}};
  for (const auto& [kind, second] : seconds) {
    // Resets the fake's counters for each entry; `fake` still points to the same block.
    fakempeg::ResetControl();
    StartMusic(true, {File("a.mp3"), second, File("c.mp3")}, false, false);
    EndMp3Track();
    EXPECT_EQ(fake->Count("Open"), 1) << kind;
    EXPECT_EQ(MusicSet.CurrentIndex, 1) << kind;
    EXPECT_FALSE(Mp3Player->PosTimerActive()) << kind;
    EXPECT_EQ(MediaPlayer, nullptr) << kind;
  }
}

// The MP3 goes through the fake library with one Open. The media player is made only when the WAV
// comes up after the MP3 ends.
TEST_F(MusicPlayback, Mp3ThenWavGoesToEachPlayer) {
  RecordWhatTheMediaPlayerOpens();
  const std::string wav = File("b.wav");
  StartMusic(true, {File("a.mp3"), wav}, false, false);
  EXPECT_EQ(MediaPlayer, nullptr);
  EndMp3Track();
  ASSERT_NE(MediaPlayer, nullptr);
  EXPECT_EQ(openedByMediaPlayer, wav);
  EXPECT_EQ(fake->Count("Open"), 1);
}

// With the flag set, even an MP3 goes to the media player and no Mp3Player is made.
TEST_F(MusicPlayback, Mp3ThroughMediaPlayerBypassesTheLibrary) {
  RecordWhatTheMediaPlayerOpens();
  Mp3ThroughMediaPlayer = true;
  const std::string a = File("a.mp3");
  StartMusic(true, {a}, false, false);
  EXPECT_EQ(Mp3Player, nullptr);
  ASSERT_NE(MediaPlayer, nullptr);
  EXPECT_EQ(openedByMediaPlayer, a);
}

// init returns 0 and reports an internal error, so the player exists but is not loaded. Moving to
// the second track neither retries init nor calls Open.
TEST_F(MusicPlayback, ALibraryThatFailsItsStartIsTriedOnceAndTheMusicIsSilent) {
  fake->initResult = 0;
  fake->errorAfter[static_cast<size_t>(mpeg::Export::init)] = mpeg::kInternalError;
  StartMusic(true, {File("a.mp3"), File("b.mp3")}, false, true);
  ASSERT_NE(Mp3Player, nullptr);
  EXPECT_FALSE(Mp3Player->Loaded());
  PlayNextMusic();  // a later MP3 track fails in Open, quietly
  EXPECT_EQ(fake->Count("init"), 1);
  EXPECT_EQ(fake->Count("Open"), 0);
  EXPECT_EQ(MusicSet.CurrentIndex, 1);
}

// Play fails with an output device failure. After the events are served the player is idle and its
// timer stopped, and the second track is never opened even though looping is on.
TEST_F(MusicPlayback, AFailingPlayEndsTheMusic) {
  fake->errorAfter[static_cast<size_t>(mpeg::Export::Play)] = mpeg::kOutputDeviceFailure;
  StartMusic(true, {File("a.mp3"), File("b.mp3")}, false, true);
  soundtest::ServeEvents();
  EXPECT_FALSE(Mp3Player->Playing());
  EXPECT_FALSE(Mp3Player->PosTimerActive());
  EXPECT_EQ(fake->Count("Open"), 1);
}

// EndMusic stops and closes the playing MP3 exactly once and empties the list. A late
// MusicTrackEnded then opens nothing and makes no media player.
TEST_F(MusicPlayback, ClosingStopsAPlayingTrackAndLateEndsPlayNothing) {
  StartMusic(true, {File("a.mp3"), File("b.wav")}, false, true);
  EndMusic();
  EXPECT_EQ(fake->Count("Stop"), 1);
  EXPECT_EQ(fake->Count("Close"), 1);
  EXPECT_TRUE(MusicSet.Files->empty());
  EXPECT_EQ(MusicSet.CurrentFile, "");
  MusicTrackEnded(nullptr);  // a notification that arrives after the close
  EXPECT_EQ(fake->Count("Open"), 1);
  EXPECT_EQ(MediaPlayer, nullptr);
}

// When the fake already reports the stream ended, StopMusic does not call the library's Stop but
// still clears CurrentFile.
TEST_F(MusicPlayback, StopLeavesAnEndedTrackAlone) {
  StartMusic(true, {File("a.mp3")}, false, false);
  fake->EndStream();
  StopMusic();
  EXPECT_EQ(fake->Count("Stop"), 0);
  EXPECT_EQ(MusicSet.CurrentFile, "");
}

}  // namespace

}  // namespace plume
