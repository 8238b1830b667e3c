#pragma once
// SIGTERM, SIGINT and SIGHUP end the run cleanly: the handler only writes a byte to a pipe,
// and the event loop, once it runs, reads it and calls the quit action on the main thread
// (closing the windows runs their ordinary close handling: music and transition stopped).
#include <functional>

class QObject;

namespace plume {

// Installs the handlers; call before anything slow, so an early signal is not lost.
void InstallQuitSignals();
// Once the application object exists: calls `quit` on the main thread when a signal came.
void WatchQuitSignals(QObject* parent, std::function<void()> quit);
// True once one of the signals has arrived.
bool QuitSignalReceived();

}  // namespace plume
