/*
 * Records console control events (Ctrl+C, Break, close, logoff and shutdown) in a flag that the
 * program polls. No descriptor is involved here, so the descriptor calls return -1 and do nothing.
 */
#include "platform/QuitSignals.h"

#include <atomic>

#include "platform/win32/Wide.h"

namespace plume {
namespace {

std::atomic<bool> received{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      received = true;
      // TRUE marks the event as handled, so the handlers after this one, including the default
      // that ends the process on Ctrl+C, are not run.
      return TRUE;
    default:
      // Any other event goes on to the next handler.
      return FALSE;
  }
}

}  // namespace

// Adds the handler to the process's list without removing any others.
void InstallQuitSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool QuitSignalReceived() { return received.load(); }

int QuitSignalDescriptor() { return -1; }

void DrainQuitSignalDescriptor() {}

}  // namespace plume
