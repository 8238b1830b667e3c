// End to end: a private PulseAudio server with a null sink; the music component plays an MP3
// track (through libmpegdll.so) and then a WAV track (through the media player), and a
// recording of the sink's monitor shows both tones, in that order. Without any sound device
// the music stays silent and the program keeps running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "music/MusicList.h"
#include "tests/music/support/FakeMpeg.h"
#include "tests/music/support/SoundFixtures.h"

namespace {

using soundtest::TempDir;

// Shared by the tone files and parec's recording, so ToneLevel reads both at one rate.
constexpr int kRate = 44100;
constexpr double kMp3Tone = 440.0;
constexpr double kWavTone = 880.0;

// fork returns 0 in the child, which redirects its output and replaces itself with the program
// looked up on PATH; the parent gets the child's id back. _exit(127) ends a child whose exec
// failed without running the parent's exit handlers.
pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath, const std::string& stderrPath) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (!stdoutPath.empty()) freopen(stdoutPath.c_str(), "w", stdout);
  if (!stderrPath.empty()) freopen(stderrPath.c_str(), "w", stderr);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Waits for the child; one ended by a signal gives -1, otherwise its exit code.
int RunToEnd(const std::vector<std::string>& args) {
  const pid_t child = Spawn(args, "/dev/null", "/dev/null");
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Does nothing for an id of zero or less and sets the id to -1 afterwards, so a child finished
// during a test is not signalled again in TearDown.
void Finish(pid_t& child, int signal) {
  if (child <= 0) return;
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  child = -1;
}

// Serves the event loop until the condition holds; the limit only guards against a hang.
bool PumpUntil(const std::function<bool()>& condition, int limitMs) {
  // The limit is checked only between rounds, so a wait can overrun it by up to about 30 ms.
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class MusicEndToEnd : public ::testing::Test {
 protected:
  // Music is ended and the players freed while the server is still up; then the recorder gets
  // SIGINT and the server SIGTERM.
  void TearDown() override {
    EndMusic();
    FreeMusicPlayers();
    Finish(recorder_, SIGINT);
    Finish(server_, SIGTERM);
  }

  // Starts the sound server; false when none can be started here.
  bool StartServer() {
    // XDG_RUNTIME_DIR and HOME point into the test's folder, so the server's runtime files and
    // state stay there.
    const std::string run = dir_.File("run");
    std::filesystem::create_directories(run);
    socket_ = run + "/native";
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    setenv("HOME", dir_.Path().c_str(), 1);
    // -n skips the default script, so only the two modules loaded here exist: a null sink named
    // plume_sink and a socket in the test folder that accepts anonymous clients.
    server_ = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--system=false",
                     "--use-pid-file=false", "-L", "module-null-sink sink_name=plume_sink",
                     "-L", "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"},
                    "/dev/null", dir_.File("pulseaudio.log"));
    const std::string server = "unix:" + socket_;
    // Polls pactl info up to 100 times, 100 ms apart, about ten seconds; PULSE_SERVER is set only
    // once the server answers, so the music later plays into it.
    for (int i = 0; i < 100; ++i) {
      if (RunToEnd({"pactl", "--server=" + server, "info"}) == 0) {
        setenv("PULSE_SERVER", server.c_str(), 1);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Records the null sink's monitor as raw mono samples.
  bool StartRecorder() {
    recording_ = dir_.File("monitor.raw");
    recorder_ = Spawn({"parec", "--server=unix:" + socket_, "--device=plume_sink.monitor", "--raw",
                       "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=20"},
                      recording_, dir_.File("parec.log"));
    // Ready once more than 4096 bytes have arrived: mono s16le is 2 bytes a sample, so over 2048
    // samples, about 46 ms at 44100 Hz.
    return PumpUntil(
        [&] {
          std::error_code error;
          return std::filesystem::file_size(recording_, error) > 4096;
        },
        10000);
  }

  TempDir dir_;
  std::string socket_;
  std::string recording_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
};

TEST_F(MusicEndToEnd, AnMp3TrackThenAWavTrackReachTheSoundServer) {
  if (!StartServer()) GTEST_SKIP() << "no PulseAudio server could be started";
  fakempeg::EnsureApplication();
  const std::string mp3 = dir_.File("first.mp3");
  const std::string wav = dir_.File("second.wav");
  ASSERT_TRUE(soundtest::MakeToneMp3(mp3, kRate, 1, kMp3Tone, 1.5));
  ASSERT_TRUE(soundtest::WriteWav(wav, soundtest::Tone(kRate, 1, kWavTone, 1.5)));
  ASSERT_TRUE(StartRecorder());

  // The real decoding library from the programs' folder.
  CreateMp3Player();
  Mp3Player->PathToDLL = PLUME_BIN_DIR;
  Mp3Player->LoadDecoder();
  StartMusic(true, {mp3, wav}, false, false);
  ASSERT_TRUE(Mp3Player->Playing());
  // MediaPlayer appears when the list moves from the MP3 track to the WAV track; CurrentIndex -1
  // follows once the list has run out.
  ASSERT_TRUE(PumpUntil([] { return MediaPlayer != nullptr; }, 15000)) << "the MP3 track never ended";
  ASSERT_TRUE(PumpUntil([] { return MusicSet.CurrentIndex == -1; }, 15000)) << "the WAV track never ended";
  // The condition never holds, so this always waits the full 300 ms.
  PumpUntil([] { return false; }, 300);  // the tail of the recording
  Finish(recorder_, SIGINT);

  const soundtest::Pcm recorded = soundtest::ReadRawMono(recording_, kRate);
  // Blocks of 2205 frames, 50 ms each at 44100 Hz.
  const size_t block = kRate / 20;
  std::vector<int> lowBlocks, highBlocks;
  for (size_t first = 0; first + block <= recorded.Frames(); first += block) {
    const double low = soundtest::ToneLevel(recorded, 0, first, block, kMp3Tone);
    const double high = soundtest::ToneLevel(recorded, 0, first, block, kWavTone);
    const int index = static_cast<int>(first / block);
    // A block counts for a tone only when its level exceeds 0.1 and four times the other tone's,
    // so blocks with both or neither count for none.
    if (low > 0.1 && low > 4 * high) lowBlocks.push_back(index);
    if (high > 0.1 && high > 4 * low) highBlocks.push_back(index);
  }
  std::cout << "blocks of the MP3 tone: " << lowBlocks.size() << ", of the WAV tone: " << highBlocks.size() << " of "
            << recorded.Frames() / block << "\n";
  // 1.5 s of each tone is 30 blocks; allow for the edges and the server's latency.
  EXPECT_GE(lowBlocks.size(), 20u) << "the MP3 tone did not arrive";
  EXPECT_GE(highBlocks.size(), 20u) << "the WAV tone did not arrive";
  if (!lowBlocks.empty() && !highBlocks.empty()) {
    // The last MP3 block must come before the first WAV block.
    EXPECT_LT(lowBlocks.back(), highBlocks.front());
  }
}

TEST_F(MusicEndToEnd, WithoutASoundDeviceTheMusicIsSilentAndTheProgramRuns) {
  // An empty ALSA configuration and a PULSE_SERVER socket that does not exist leave the process
  // with no sound device.
  const std::string alsaConf = dir_.File("empty-alsa.conf");
  std::ofstream(alsaConf).flush();
  setenv("PULSE_SERVER", ("unix:" + dir_.File("no-such-socket")).c_str(), 1);
  setenv("ALSA_CONFIG_PATH", alsaConf.c_str(), 1);
  fakempeg::EnsureApplication();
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
  // A timer firing after 500 ms shows the event loop still dispatches events after the failures.
  QTimer::singleShot(500, [&] { ticked = true; });
  EXPECT_TRUE(PumpUntil([&] { return ticked; }, 10000)) << "the event loop stopped running";
  EndMusic();
}

}  // namespace
