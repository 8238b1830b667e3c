#pragma once
// The system's requests to end the program (SIGTERM, SIGINT and SIGHUP; on Windows the
// console's close and break events). The handler only records the request and wakes a
// descriptor; the shell's event loop watches it and ends the run on its own thread.
#include <cstdint>

namespace plume {

// Installs the handlers; call before anything slow, so an early request is not lost.
void InstallQuitSignals();
// True once a request has arrived.
bool QuitSignalReceived();
// A descriptor that becomes readable when a request arrives (a signal that came before
// anyone watched leaves it readable); -1 where the system has none to offer, and then the
// shell polls QuitSignalReceived.
int QuitSignalDescriptor();
// Empties the descriptor after it became readable.
void DrainQuitSignalDescriptor();

}  // namespace plume
