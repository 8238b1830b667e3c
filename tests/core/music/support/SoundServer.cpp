/*
 * Runs a private PulseAudio server as a child process whose state lives in a temporary folder,
 * polls it with pactl until it answers, and records its null sink's monitor with parec into a raw
 * file. Spawn forks and execs with output sent to files, Finish signals and reaps a child, and
 * RunToEnd spawns and waits for an exit code. The constructor must succeed before StartRecording,
 * and StopRecording reads back the file the recorder wrote.
 */
#include "tests/core/music/support/SoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace soundtest {
namespace {

// Gives the child's exit code, or -1 when a signal ended it; a failed exec shows up as 127.
int RunToEnd(const std::vector<std::string>& args) {
  pid_t child = Spawn(args);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath, const std::string& stderrPath) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string out = stdoutPath.empty() ? "/dev/null" : stdoutPath;
  const std::string err = stderrPath.empty() ? "/dev/null" : stderrPath;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // Child: the sound server ends with the test, even one that was killed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have died before prctl took effect, and then no signal would come; checking
  // after setting it closes that gap.
  if (getppid() != parent) _exit(127);
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // When open fails, the child keeps the inherited descriptor.
  if (outFd >= 0) dup2(outFd, 1);
  if (errFd >= 0) dup2(errFd, 2);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Finish(pid_t& child, int signal) {
  if (child <= 0) return;
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  // Setting -1 makes a second call a no-op, so the destructor can follow StopRecording.
  child = -1;
}

SoundServer::SoundServer() {
  if (dir_.Path().empty()) return;
  const std::string run = dir_.File("run");
  std::filesystem::create_directories(run);
  const std::string socket = run + "/native";
  address_ = "unix:" + socket;
  // The server looks for its state under these; keep it inside our folder.
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("HOME", dir_.Path().c_str(), 1);
  server_ = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--system=false", "--use-pid-file=false",
                   "-L", "module-null-sink sink_name=plume_sink", "-L",
                   "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"},
                  "", dir_.File("pulseaudio.log"));
  // Up to 100 tries 100 ms apart, about ten seconds in all.
  for (int i = 0; i < 100 && !ok_; ++i) {
    ok_ = RunToEnd({"pactl", "--server=" + address_, "info"}) == 0;
    if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (ok_) setenv("PULSE_SERVER", address_.c_str(), 1);
}

SoundServer::~SoundServer() {
  // The recorder goes first so it never sees the server vanish.
  Finish(recorder_, SIGINT);
  Finish(server_, SIGTERM);
}

bool SoundServer::StartRecording() {
  recording_ = dir_.File("monitor.raw");
  recorder_ = Spawn({"parec", "--server=" + address_, "--device=plume_sink.monitor", "--raw", "--format=s16le",
                     "--rate=" + std::to_string(kRecordRate), "--channels=1", "--latency-msec=20"},
                    recording_, dir_.File("parec.log"));
  // The monitor delivers silence as soon as the recorder is connected.
  for (int i = 0; i < 500; ++i) {
    std::error_code error;
    // 4096 bytes are 2048 mono samples, about 46 ms at 44100 Hz.
    if (std::filesystem::file_size(recording_, error) > 4096) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

Pcm SoundServer::StopRecording() {
  Finish(recorder_, SIGINT);
  return ReadRawMono(recording_, kRecordRate);
}

}  // namespace soundtest
