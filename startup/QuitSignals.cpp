#include "startup/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace plume {
namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t received = 0;

void OnSignal(int) {
  received = 1;
  const char byte = 1;
  if (pipeFds[1] >= 0) {
    const ssize_t ignored = write(pipeFds[1], &byte, 1);
    (void)ignored;
  }
}

}  // namespace

void InstallQuitSignals() {
  if (pipeFds[0] < 0 && pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

bool QuitSignalReceived() { return received != 0; }

void WatchQuitSignals(QObject* parent, std::function<void()> quit) {
  if (pipeFds[0] < 0) return;
  auto* notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [quit = std::move(quit)] {
    char buffer[64];
    while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    quit();
  });
  // A signal that came before this point left its byte in the pipe, so the notifier
  // fires as soon as the loop runs.
}

}  // namespace plume
