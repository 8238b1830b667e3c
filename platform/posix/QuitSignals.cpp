/*
 * Turns SIGTERM, SIGINT and SIGHUP into a flag and a byte on a pipe, so a loop can poll the read
 * end and then drain it.
 */
#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace plume {
namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t received = 0;

void OnSignal(int) {
  received = 1;
  const char byte = 1;
  if (pipeFds[1] >= 0) {
    // The write end is non-blocking, so a full pipe drops the byte instead of stalling the
    // handler.
    const ssize_t ignored = write(pipeFds[1], &byte, 1);
    (void)ignored;
  }
}

}  // namespace

void InstallQuitSignals() {
  // A failed pipe leaves both ends at -1, and the handler then only sets the flag.
  if (pipeFds[0] < 0 && pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

bool QuitSignalReceived() { return received != 0; }

int QuitSignalDescriptor() { return pipeFds[0]; }

void DrainQuitSignalDescriptor() {
  if (pipeFds[0] < 0) return;
  char buffer[64];
  while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace plume
