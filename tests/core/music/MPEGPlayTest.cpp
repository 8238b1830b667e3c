// The MP3 player component against the fake decoding library: loading, its state machine,
// the error codes it raises and what it hands to the library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/music/DecoderPath.h"
#include "core/music/MPEGPlay.h"
#include "tests/core/log/LogCapture.h"
#include "platform/ProgramPath.h"
#include "tests/core/music/support/EventLoop.h"
#include "tests/core/music/support/FakeMpeg.h"

namespace plume {

namespace {

// Runs an operation that must raise, and returns what it raised.
template <typename Fn>
std::pair<std::string, int> Raised(Fn&& operation) {
  // Only TMPEGError is caught; any other exception leaves the test and fails it.
  try {
    operation();
  } catch (const TMPEGError& error) {
    return {error.what(), error.ErrorCode};
  }
  // A fixed pair with code -1 makes an EXPECT_EQ against the awaited message fail with a readable
  // difference when the operation returned normally.
  return {"<nothing raised>", -1};
}

class MPEGPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soundtest::EnsureEventLoop();
    fake = &fakempeg::ResetControl();
    // Every position tick in these tests reports this length, for example {100, 5000}.
    fake->length = 5000;
  }
  // A player bound to the fake, as the music list sets it up, with a stream open.
  void LoadAndOpen() {
    // The folder and the timer settings go in before LoadDecoder, because loading is what creates
    // the position timer with the interval set here (1000, as the loading test checks).
    player.PathToDLL = fakempeg::Folder();
    player.UseTimer = true;
    player.SetTimerFreq(1000);
    player.LoadDecoder();
    player.SetStreamName("/music/track.mp3");
    player.Open();
  }

  FakeMpegControl* fake = nullptr;
  TMPEGPlayer player;
};

// --- loading ------------------------------------------------------------------------------

TEST(DecoderPath, CandidatesFollowTheGivenFolderOrTheUsualSearch) {
  using music::DecoderLibraryCandidates;
  // Each row is PathToDLL, program folder, runtime folder and the awaited candidates, in order.
  const std::string name = music::DecoderLibraryName();
  using Files = std::vector<std::string>;
  // Traced: with no PathToDLL, "/opt/saver" and "/usr/lib/plume" give the program folder, then the
  // runtime folder, then the bare name; "/opt/saver/" and "/opt/saver" name the same folder and it
  // appears once; a given PathToDLL is the only candidate; a trailing slash or backslash is not
  // doubled, "C:\\Decoders" gets a "/", and "D:" is joined with no separator.
  const std::vector<std::tuple<std::string, std::string, std::string, Files>> rows = {
      {"", "/opt/saver", "/usr/lib/plume", {"/opt/saver/" + name, "/usr/lib/plume/" + name, name}},
      {"", "/opt/saver/", "/opt/saver", {"/opt/saver/" + name, name}},
      {"", "C:/Savers", "C:/Savers", {"C:/Savers/" + name, name}},
      {"/lib/dir", "/a", "/b", {"/lib/dir/" + name}},
      {"/lib/dir/", "/a", "/b", {"/lib/dir/" + name}},
      {"C:\\Decoders", "/a", "/b", {"C:\\Decoders/" + name}},
      {"C:\\Decoders\\", "/a", "/b", {"C:\\Decoders\\" + name}},
      {"D:", "/a", "/b", {"D:" + name}},
      {"", "", "", {name}}};
  for (const auto& [pathToDll, programDir, runtimeDir, files] : rows)
    EXPECT_EQ(DecoderLibraryCandidates(pathToDll, programDir, runtimeDir), files) << pathToDll << " | " << programDir;
}

TEST(DecoderPath, ProgramAndRuntimeDirectoriesAreThisTestsFolder) {
  // equivalent compares the folders on disk, so differing spellings of one folder still pass.
  EXPECT_TRUE(std::filesystem::equivalent(plume::ProgramFolder(), fakempeg::Folder())) << plume::ProgramFolder();
  EXPECT_TRUE(std::filesystem::equivalent(plume::RuntimeFolder(), fakempeg::Folder())) << plume::RuntimeFolder();
#ifndef _WIN32
  // Outside Windows the runtime folder must also match textually the canonical path, with symbolic
  // links resolved.
  EXPECT_EQ(plume::RuntimeFolder(), std::filesystem::canonical(fakempeg::Folder()).string()) << "links resolved";
#endif
}

// One row per way LoadDecoder can fail; the name also becomes the test's name and its temporary
// folder.
struct LoadFailure {
  std::string name;
  std::function<std::string(const std::string& tempDir)> folder;  // PathToDLL to use
  std::function<void()> arrange;                                    // set the fake's answers
  std::string message;
  int code;
  std::string logged;     // the log line that says why: how it starts ...
  std::string loggedEnd;  // ... and ends; in between, the library's path
};

// Lets gtest print a failing row by its name rather than as raw bytes.
void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class LoadDecoderFailure : public ::testing::TestWithParam<LoadFailure> {
 protected:
  void SetUp() override { soundtest::EnsureEventLoop(); }
};

TEST_P(LoadDecoderFailure, LeavesThePlayerWithoutLibrary) {
  const LoadFailure& row = GetParam();
  // A folder per row, so rows never see each other's files.
  const std::filesystem::path temp = std::filesystem::temp_directory_path() / ("mpegplay-" + row.name);
  std::filesystem::create_directories(temp);
  fakempeg::ResetControl();
  // Runs after the reset, so each row starts from the fake's defaults and changes only what it
  // needs.
  row.arrange();
  TMPEGPlayer player;
  player.PathToDLL = row.folder(temp.string());
  // Created after the arrangement and before loading, so only lines written by LoadDecoder are
  // caught.
  const plume::test::LogCapture log;
  EXPECT_EQ(Raised([&] { player.LoadDecoder(); }), std::make_pair(row.message, row.code));
  ASSERT_EQ(log.Messages().size(), 1u);
  const std::string line = log.Messages()[0];
  // The log line names the full path of the library that was tried, between the reason's opening
  // and its ending.
  EXPECT_TRUE(line.starts_with(row.logged + player.PathToDLL + "/" + music::DecoderLibraryName() + ": ")) << line;
  EXPECT_TRUE(line.ends_with(row.loggedEnd)) << line;
  EXPECT_FALSE(player.Loaded());
  EXPECT_FALSE(player.HasPosTimer());
  // After a failed load the player must still refuse Open and Play with code 0, rather than
  // calling into a library it does not hold.
  player.SetStreamName("/music/a.mp3");
  EXPECT_EQ(Raised([&] { player.Open(); }), std::make_pair(std::string("MPEG library not loaded"), 0));
  EXPECT_EQ(Raised([&] { player.Play(); }), std::make_pair(std::string("MPEG library not loaded"), 0));
  std::filesystem::remove_all(temp);
}

// How the system says that there is no such library file.
#ifdef _WIN32
constexpr const char* kNoSuchLibrary = "(system error 126)";  // ERROR_MOD_NOT_FOUND
#else
// On POSIX systems the failed load of a missing file reports the system text for a missing file.
constexpr const char* kNoSuchLibrary = "No such file or directory";
#endif

std::vector<LoadFailure> LoadFailures() {
  auto none = [] {};
  // NoLibrary points at the empty temporary folder, so no library file exists there.
  std::vector<LoadFailure> rows = {
      {"NoLibrary", [](const std::string& t) { return t; }, none, "Can't load MPEG library", 0,
       "decoding library not found: ", kNoSuchLibrary},
      {"NotALibrary",
       [](const std::string& t) {
         // A text file under the library's own name gets past the search but fails to load; its
         // awaited ending is empty, so any system text is accepted.
         std::ofstream(t + "/" + music::DecoderLibraryName()) << "this is not a shared object";
         return t;
       },
       none, "Can't load MPEG library", 0, "decoding library not found: ", ""},
      {"InitFailsWithCode", [](const std::string&) { return fakempeg::Folder(); },
       [] {
         FakeMpegControl& fake = fakempeg::ResetControl();
         // init returns 0 and LastError then gives the code, so the player raises that code (1)
         // with its message and logs it.
         fake.initResult = 0;
         fake.errorAfter[static_cast<size_t>(mpeg::Export::init)] = mpeg::kInternalError;
       },
       "Internal decoder error", 1, "decoding library refused: ", "it did not start (error code 1)"},
      {"InitFailsWithoutCode", [](const std::string&) { return fakempeg::Folder(); },
       [] { fakempeg::ResetControl().initResult = 0; }, "MPEG library not loaded", 0, "decoding library refused: ",
       "it did not start (error code 0)"},
  };
  // A library that lacks any one of the nineteen exports is refused whole.
  for (const char* name : mpeg::kExportNames)
    rows.push_back({std::string("Without_") + name, [name](const std::string&) { return fakempeg::Folder() + "/without-" + name; }, none,
                    "MPEG library not loaded", 0, "decoding library refused: ", std::string("it lacks ") + name});
  return rows;
}

// The name generator uses each row's name, so every case shows up under a readable name such as
// Without_Play.
INSTANTIATE_TEST_SUITE_P(MPEGPlayLoad, LoadDecoderFailure, ::testing::ValuesIn(LoadFailures()),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(MPEGPlayTest, LoadingCallsInitOnceAndArmsTheTimer) {
  player.PathToDLL = fakempeg::Folder();
  player.UseTimer = true;
  player.SetTimerFreq(1000);
  player.LoadDecoder();
  EXPECT_TRUE(player.Loaded());
  // Loading calls init and nothing else.
  EXPECT_EQ(fake->calls, std::vector<std::string>{"init"});
  ASSERT_TRUE(player.HasPosTimer());
  EXPECT_EQ(player.PosTimerInterval(), 1000);
  // The timer exists with its interval but does not run until playback starts.
  EXPECT_FALSE(player.PosTimerActive());
}

// --- properties ---------------------------------------------------------------------------

TEST_F(MPEGPlayTest, PriorityTableMapsBothWaysAndReachesTheLibrary) {
  const std::vector<std::pair<TPlayPriority, int32_t>> table = {
      {TPlayPriority::Idle, -15},       {TPlayPriority::Lowest, -2},  {TPlayPriority::BelowNormal, -1},
      {TPlayPriority::Normal, 0},       {TPlayPriority::AboveNormal, 1}, {TPlayPriority::Highest, 2},
      {TPlayPriority::TimeCritical, 15}};
  player.PathToDLL = fakempeg::Folder();
  player.LoadDecoder();
  for (const auto& [priority, value] : table) {
    player.SetPlayerPriority(priority);
    EXPECT_EQ(fake->priority, value);
    EXPECT_EQ(player.PlayerPriority(), priority);
    // PriorityOfValue maps back from the library's value, so each row is checked both ways.
    EXPECT_EQ(PriorityOfValue(value), priority);
  }
  // A value missing from the table falls back to Normal.
  EXPECT_EQ(PriorityOfValue(7), TPlayPriority::Normal);
  fake->errorAfter[static_cast<size_t>(mpeg::Export::SetPriority)] = mpeg::kInternalError;
  // A positive LastError after SetPriority is raised with that code.
  EXPECT_EQ(Raised([&] { player.SetPlayerPriority(TPlayPriority::Idle); }).second, 1);
}

TEST_F(MPEGPlayTest, OutputDeviceNeedsTheFileNameFirst) {
  struct Row {
    std::string outFilename;
    TOutputDevice set;
    TOutputDevice reads;
    int32_t code;
  };
  // pcmfile is taken only when OutFilename is not empty; otherwise the device stays wavemapper,
  // and the device code is 2 for pcmfile and 0 for wavemapper.
  const std::vector<Row> rows = {{"", TOutputDevice::pcmfile, TOutputDevice::wavemapper, 0},
                                 {"", TOutputDevice::wavemapper, TOutputDevice::wavemapper, 0},
                                 {"/tmp/out.wav", TOutputDevice::pcmfile, TOutputDevice::pcmfile, 2},
                                 {"/tmp/out.wav", TOutputDevice::wavemapper, TOutputDevice::wavemapper, 0}};
  for (const Row& row : rows) {
    TMPEGPlayer p;
    // OutFilename goes in before the device, because the device setter checks it.
    p.OutFilename = row.outFilename;
    p.SetOutputDevice(row.set);
    EXPECT_EQ(p.OutputDevice(), row.reads) << row.outFilename;
    EXPECT_EQ(p.DeviceCode(), row.code) << row.outFilename;
  }
  player.OutFilename = "/tmp/out.wav";
  player.SetOutputDevice(TOutputDevice::pcmfile);
  LoadAndOpen();
  player.Play();
  // Play hands the device code and the file name to SetOutputDevice.
  EXPECT_EQ(fake->device, 2);
  EXPECT_EQ(fake->outFileName, "/tmp/out.wav");
}

TEST_F(MPEGPlayTest, NameBuffersTakeUpToTheirSizeLessOne) {
  LoadAndOpen();
  const std::string longest(511, 'n');
  // One slash plus 510 characters, 511 in all, is the longest stream name that is accepted.
  player.SetStreamName("/" + longest.substr(1));
  player.Open();
  EXPECT_EQ(fake->openName.size(), 511u);
  // 512 characters are refused with code 254, and the stream stays closed.
  player.SetStreamName("/" + std::string(511, 'n'));
  EXPECT_EQ(Raised([&] { player.Open(); }), std::make_pair(std::string(kStreamNameTooLongMessage), 254));
  EXPECT_FALSE(player.Opened());

  player.SetStreamName("/music/a.mp3");
  player.Open();
  // 260 characters are refused by Play even while the device is wavemapper, and playback does not
  // start; 259 are accepted.
  player.OutFilename = std::string(260, 'o');
  EXPECT_EQ(Raised([&] { player.Play(); }), std::make_pair(std::string(kOutFilenameTooLongMessage), 254));
  EXPECT_FALSE(player.Playing());
  player.OutFilename = std::string(259, 'o');
  player.SetOutputDevice(TOutputDevice::pcmfile);
  player.Play();
  EXPECT_EQ(fake->outFileName.size(), 259u);
}

// --- the state machine --------------------------------------------------------------------

TEST_F(MPEGPlayTest, OpenPlayEndPlayRestartsAndCountsPlays) {
  int ends = 0;
  std::vector<std::pair<int32_t, int32_t>> updates;
  // The handler must receive the player itself as its sender.
  player.OnPlayEnd = [&](void* sender) {
    EXPECT_EQ(sender, &player);
    ++ends;
  };
  player.OnPosUpdate = [&](int32_t pos, int32_t len) { updates.emplace_back(pos, len); };
  LoadAndOpen();
  EXPECT_EQ(fake->openName, "/music/track.mp3");
  EXPECT_EQ(fake->streamMode, 0);
  EXPECT_EQ(fake->context, nullptr);
  // Opening alone already counts as one play.
  EXPECT_EQ(player.PlayedXTimes(), 1);

  fake->currentPos = 100;
  player.Play();
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(player.PlayedXTimes(), 2);
  EXPECT_EQ(fake->Count("Play"), 1);
  EXPECT_EQ(fake->startPos, 0);
  EXPECT_EQ(fake->endPos, 0);
  EXPECT_TRUE(player.PosTimerActive());
  // Play ticks at once, so the first update arrives before any timer interval passes.
  EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{{100, 5000}}));  // the tick at once

  // A second Play while playing neither calls the library nor counts.
  player.Play();  // already playing: nothing more
  EXPECT_EQ(fake->Count("Play"), 1);

  fake->EndStream();
  // The tick is called by hand; it sees the ended mode, calls OnPlayEnd and stops the timer, and
  // with a handler set PlayEnded is cleared.
  player.PosTimerTick(nullptr);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.PlayEnded());
  EXPECT_FALSE(player.PosTimerActive());

  // After an end, Play goes through Restart instead of Play and counts a third play.
  player.Play();
  EXPECT_EQ(fake->Count("Play"), 1);
  EXPECT_EQ(fake->Count("Restart"), 1);
  EXPECT_EQ(player.PlayedXTimes(), 3);
  EXPECT_TRUE(player.Playing());
}

// Without OnPlayEnd the tick leaves PlayEnded set until Restart clears it.
TEST_F(MPEGPlayTest, WithoutEndHandlerTheFlagStaysUntilRestart) {
  LoadAndOpen();
  player.Play();
  fake->EndStream();
  player.PosTimerTick(nullptr);
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(player.PlayEnded());
  player.Restart();
  EXPECT_FALSE(player.PlayEnded());
  EXPECT_TRUE(player.Playing());
}

TEST_F(MPEGPlayTest, PositionAboveTheLengthIsReportedAsZero) {
  std::vector<std::pair<int32_t, int32_t>> updates;
  player.OnPosUpdate = [&](int32_t pos, int32_t len) { updates.emplace_back(pos, len); };
  LoadAndOpen();
  player.Play();
  for (int32_t pos : {0, 4999, 5000, 5001, 90000}) {
    fake->currentPos = pos;
    player.PosTimerTick(nullptr);
  }
  // Traced: Play's own tick reads 0; then 0, 4999 and 5000 pass unchanged, while 5001 and 90000
  // exceed the length 5000 and become 0.
  EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{
                         {0, 5000}, {0, 5000}, {4999, 5000}, {5000, 5000}, {0, 5000}, {0, 5000}}));
}

TEST_F(MPEGPlayTest, TimerFreqZeroTurnsTheTimerOff) {
  int ticks = 0;
  int ends = 0;
  player.OnPosUpdate = [&](int32_t, int32_t) { ++ticks; };
  player.OnPlayEnd = [&](void*) { ++ends; };
  player.UseTimer = true;
  player.SetTimerFreq(0);
  // A frequency of 0 also turns UseTimer off.
  EXPECT_FALSE(player.UseTimer);
  player.PathToDLL = fakempeg::Folder();
  player.LoadDecoder();
  player.SetStreamName("/music/a.mp3");
  player.Open();
  player.Play();
  fake->EndStream();
  // Even after the event queue is served, with no timer nothing polls the library, so neither a
  // tick nor the end is reported.
  soundtest::ServeEvents();
  EXPECT_FALSE(player.PosTimerActive());
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(ends, 0);
}

TEST_F(MPEGPlayTest, StopNeedsPlayingEvenBeforeTheLibrary) {
  TMPEGPlayer unloaded;
  // The mode is checked before the library is, so even an unloaded player raises code 2.
  EXPECT_EQ(Raised([&] { unloaded.Stop(); }), std::make_pair(std::string("Incorrect mode"), 2));
  LoadAndOpen();
  EXPECT_EQ(Raised([&] { player.Stop(); }), std::make_pair(std::string("Incorrect mode"), 2));
  EXPECT_EQ(fake->Count("Stop"), 0);
  player.Play();
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(fake->Count("Stop"), 1);
  player.Play();  // started before: plays again through "Restart"
  fake->EndStream();
  // The stream has ended in the library, though no tick has run yet, so Stop refuses.
  EXPECT_EQ(Raised([&] { player.Stop(); }), std::make_pair(std::string("Incorrect mode"), 2));
}

TEST_F(MPEGPlayTest, PauseAndResume) {
  LoadAndOpen();
  // Unpausing while not playing is accepted without a library call, but pausing raises code 2.
  player.SetPaused(false);  // not playing: accepted, nothing reaches the library
  EXPECT_EQ(fake->Count("Pause"), 0);
  EXPECT_EQ(Raised([&] { player.SetPaused(true); }), std::make_pair(std::string("Incorrect mode"), 2));
  player.Play();
  player.SetPaused(true);
  EXPECT_TRUE(player.Paused());
  EXPECT_EQ(fake->mode, mpeg::kModePaused);
  // Play on a paused player resumes through Pause, so Pause is counted twice and Play once.
  player.Play();  // resumes
  EXPECT_FALSE(player.Paused());
  EXPECT_EQ(fake->mode, mpeg::kModePlaying);
  EXPECT_EQ(fake->Count("Pause"), 2);
  EXPECT_EQ(fake->Count("Play"), 1);
  TMPEGPlayer unloaded;
  // Without a library even the unpause that is otherwise accepted raises code 0.
  EXPECT_EQ(Raised([&] { unloaded.SetPaused(false); }).second, 0);
}

TEST_F(MPEGPlayTest, CloseAndRenamingCloseTheStream) {
  LoadAndOpen();
  player.Play();
  // Renaming an open stream closes it in the library and resets the play count to 0.
  player.SetStreamName("/music/other.mp3");
  EXPECT_FALSE(player.Opened());
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.PlayedXTimes(), 0);
  EXPECT_EQ(fake->Count("Close"), 1);
  EXPECT_EQ(Raised([&] { player.Restart(); }), std::make_pair(std::string("Incorrect mode"), 2));
  // Play on a closed stream opens it first, so the count rises to 2 and the new name reaches the
  // library.
  player.Play();  // not open: opens the new name first
  EXPECT_EQ(fake->openName, "/music/other.mp3");
  EXPECT_EQ(player.PlayedXTimes(), 2);
  player.Close();
  player.Close();  // also when nothing is open
  // Every Close reaches the library: one from the renaming and two here.
  EXPECT_EQ(fake->Count("Close"), 3);
}

TEST_F(MPEGPlayTest, AutoPlayStartsOnOpen) {
  player.AutoPlay = true;
  LoadAndOpen();
  EXPECT_TRUE(player.Playing());
  // Open followed by the automatic play counts two plays.
  EXPECT_EQ(player.PlayedXTimes(), 2);
}

TEST_F(MPEGPlayTest, EmptyStreamNameIsNonSpecified) {
  player.PathToDLL = fakempeg::Folder();
  player.LoadDecoder();
  // An empty name is refused with code 254 before the library's Open is called.
  EXPECT_EQ(Raised([&] { player.Open(); }), std::make_pair(std::string("Can't play non-specified stream"), 254));
  EXPECT_EQ(fake->Count("Open"), 0);
}

TEST_F(MPEGPlayTest, DestroyingAPlayingPlayerStopsThePlayback) {
  {
    TMPEGPlayer doomed;
    doomed.PathToDLL = fakempeg::Folder();
    doomed.LoadDecoder();
    doomed.SetStreamName("/music/a.mp3");
    // Play on a stream that was never opened opens it first.
    doomed.Play();
  }
  // The destructor stops the playing stream through the library but does not call deinit.
  EXPECT_EQ(fake->Count("Stop"), 1);
  EXPECT_EQ(fake->Count("deinit"), 0);
}

// --- errors reported by the library -------------------------------------------------------

struct LibraryError {
  const char* name;
  mpeg::Export failing;
  int32_t code;
  // Chosen so that only the export named in failing fails; the other calls it needs still succeed.
  std::function<void(TMPEGPlayer&)> operation;  // run on a loaded player with an open stream
  // Checks which flags the failure must leave as they were.
  std::function<bool(const TMPEGPlayer&)> flagsKept;
};

void PrintTo(const LibraryError& c, std::ostream* os) { *os << c.name; }

class LibraryErrors : public MPEGPlayTest, public ::testing::WithParamInterface<LibraryError> {};

TEST_P(LibraryErrors, RaiseTheMessageOfTheCodeAndKeepTheFlags) {
  const LibraryError& row = GetParam();
  LoadAndOpen();
  // Only this export's call leaves a positive LastError.
  fake->errorAfter[static_cast<size_t>(row.failing)] = row.code;
  const std::string message =
      row.code >= 0 && row.code < kMPEGErrorCount ? MPEGErrorText[row.code] : kUnknownErrorMessage;
  EXPECT_EQ(Raised([&] { row.operation(player); }), std::make_pair(message, static_cast<int>(row.code)));
  // The player also keeps the code for a later LastErrorCode.
  EXPECT_EQ(player.LastErrorCode(), row.code);
  EXPECT_TRUE(row.flagsKept(player));
}

INSTANTIATE_TEST_SUITE_P(
    MPEGPlayCodes, LibraryErrors,
    ::testing::Values(
        LibraryError{"OpenInputStream", mpeg::Export::Open, 3, [](TMPEGPlayer& p) { p.Open(); },
                     [](const TMPEGPlayer& p) { return !p.Opened(); }},
        LibraryError{"OpenNonSeekable", mpeg::Export::Open, 4, [](TMPEGPlayer& p) { p.Open(); },
                     [](const TMPEGPlayer& p) { return !p.Opened(); }},
        LibraryError{"PlayOutputDevice", mpeg::Export::Play, 5, [](TMPEGPlayer& p) { p.Play(); },
                     [](const TMPEGPlayer& p) { return !p.Playing() && p.PlayedXTimes() == 1; }},
        LibraryError{"SetOutputDeviceFails", mpeg::Export::SetOutputDevice, 5, [](TMPEGPlayer& p) { p.Play(); },
                     [](const TMPEGPlayer& p) { return !p.Playing(); }},
        LibraryError{"PlayUnknownCode", mpeg::Export::Play, 9, [](TMPEGPlayer& p) { p.Play(); },
                     [](const TMPEGPlayer& p) { return !p.Playing(); }},
        LibraryError{"RestartFails", mpeg::Export::Restart, 1, [](TMPEGPlayer& p) { p.Restart(); },
                     [](const TMPEGPlayer& p) { return !p.Playing() && p.PlayedXTimes() == 1; }},
        LibraryError{"PauseFails", mpeg::Export::Pause, 2,
                     [](TMPEGPlayer& p) {
                       p.Play();
                       p.SetPaused(true);
                     },
                     [](const TMPEGPlayer& p) { return p.Playing() && !p.Paused(); }},
        LibraryError{"StopFails", mpeg::Export::Stop, 1,
                     [](TMPEGPlayer& p) {
                       p.Play();
                       p.Stop();
                     },
                     [](const TMPEGPlayer& p) { return p.Playing(); }},
        LibraryError{"CloseFailsAfterClearing", mpeg::Export::Close, 1, [](TMPEGPlayer& p) { p.Close(); },
                     [](const TMPEGPlayer& p) { return !p.Opened() && p.PlayedXTimes() == 0; }},
        LibraryError{"ModeQueryFails", mpeg::Export::GetPlayerMode, 1, [](TMPEGPlayer& p) { p.GetPlayerMode(); },
                     [](const TMPEGPlayer& p) { return p.Opened(); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MPEGPlayTest, NonZeroPlayResultWithoutCodeRaisesCodeZero) {
  LoadAndOpen();
  fake->playResult = 1;
  // A nonzero result from Play with no positive LastError is raised as code 0 with its own
  // message.
  EXPECT_EQ(Raised([&] { player.Play(); }), std::make_pair(std::string(kPlayRefusedMessage), 0));
  EXPECT_FALSE(player.Playing());
  fake->playResult = 0;
  fake->errorAfter[static_cast<size_t>(mpeg::Export::Play)] = -3;  // below zero is success
  // The negative code is ignored, so this play succeeds.
  player.Play();
  EXPECT_TRUE(player.Playing());
}

// --- stream mode --------------------------------------------------------------------------

TEST_F(MPEGPlayTest, StreamCallbacksAnswerFixedValuesWithoutHandlers) {
  player.FromStream = true;
  player.PathToDLL = fakempeg::Folder();
  player.LoadDecoder();
  player.Open();
  // In stream mode no name is passed, so the fake records "<null>"; the mode is 1 and the context
  // is the player.
  EXPECT_EQ(fake->openName, "<null>");
  EXPECT_EQ(fake->streamMode, 1);
  EXPECT_EQ(fake->context, &player);
  for (void* callback : fake->callbacks) ASSERT_NE(callback, nullptr);
  // The indices follow the order the fake stores them in: open, close, restart, read, seek, get
  // size.
  auto cb = [&](int i) { return fake->callbacks[static_cast<size_t>(i)]; };

  uint8_t nonseekable = 7;
  void* context = &nonseekable;
  // Without a handler, open sets the context to null and leaves nonseekable untouched.
  reinterpret_cast<MpegOpenStreamFn>(cb(0))(&player, &nonseekable, &context);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(nonseekable, 7);
  reinterpret_cast<MpegCloseStreamFn>(cb(1))(&player, nullptr);
  uint8_t res = 1;
  // Without handlers, restart and read report failure with 0, and read leaves the byte count as it
  // was.
  reinterpret_cast<MpegRestartStreamFn>(cb(2))(&player, nullptr, &res);
  EXPECT_EQ(res, 0);
  char buffer[4];
  int32_t got = 99;
  res = 1;
  reinterpret_cast<MpegReadStreamFn>(cb(3))(&player, nullptr, buffer, 4, &got, &res);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(got, 99);
  int32_t answer = 0;
  reinterpret_cast<MpegSeekStreamFn>(cb(4))(&player, nullptr, 10, 0, &answer);
  // Seek and get size answer -1 when no handler is set.
  EXPECT_EQ(answer, -1);
  answer = 0;
  reinterpret_cast<MpegGetStreamSizeFn>(cb(5))(&player, nullptr, &answer);
  EXPECT_EQ(answer, -1);
}

TEST_F(MPEGPlayTest, StreamCallbacksReachTheHandlers) {
  int token = 0;
  std::vector<std::string> seen;
  player.OnOpenStream = [&](bool& nonseekable, void*& context) {
    nonseekable = true;
    context = &token;
  };
  player.OnCloseStream = [&](void* context) { seen.push_back(context == &token ? "close" : "close?"); };
  // The handlers' bool results come back to the library as the bytes 0 and 1.
  player.OnRestartStream = [&](void*, bool& res) { res = true; };
  player.OnReadStream = [&](void*, void* buffer, int32_t toRead, int32_t& read, bool& res) {
    std::memset(buffer, 'x', static_cast<size_t>(toRead));
    read = toRead;
    res = true;
  };
  player.OnSeekStream = [&](void*, int32_t numbytes, int32_t method, int32_t& res) { res = numbytes * 10 + method; };
  player.OnGetStreamSize = [&](void*, int32_t& res) { res = 1234; };
  player.FromStream = true;
  player.PathToDLL = fakempeg::Folder();
  player.LoadDecoder();
  player.Open();
  auto cb = [&](int i) { return fake->callbacks[static_cast<size_t>(i)]; };

  uint8_t nonseekable = 0;
  void* context = nullptr;
  reinterpret_cast<MpegOpenStreamFn>(cb(0))(&player, &nonseekable, &context);
  EXPECT_EQ(nonseekable, 1);
  EXPECT_EQ(context, &token);
  reinterpret_cast<MpegCloseStreamFn>(cb(1))(&player, context);
  EXPECT_EQ(seen, std::vector<std::string>{"close"});
  uint8_t res = 0;
  reinterpret_cast<MpegRestartStreamFn>(cb(2))(&player, context, &res);
  EXPECT_EQ(res, 1);
  char buffer[3] = {};
  int32_t got = 0;
  res = 0;
  reinterpret_cast<MpegReadStreamFn>(cb(3))(&player, context, buffer, 3, &got, &res);
  EXPECT_EQ(std::string(buffer, 3), "xxx");
  EXPECT_EQ(got, 3);
  EXPECT_EQ(res, 1);
  int32_t answer = 0;
  reinterpret_cast<MpegSeekStreamFn>(cb(4))(&player, context, 7, 2, &answer);
  // 7 * 10 + 2 = 72 shows that the byte count and the method arrive in that order.
  EXPECT_EQ(answer, 72);
  reinterpret_cast<MpegGetStreamSizeFn>(cb(5))(&player, context, &answer);
  // The size handler's value reaches the library unchanged.
  EXPECT_EQ(answer, 1234);
}

}  // namespace

}  // namespace plume
