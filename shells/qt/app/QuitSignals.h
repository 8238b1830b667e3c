#pragma once
// The system's requests to end the run (platform/QuitSignals.h) end it cleanly: once the
// event loop runs, the quit action is called on the main thread (closing the windows runs
// their ordinary close handling: music and transition stopped).
#include <functional>

class QObject;

namespace plume {

// Once the application object exists: calls `quit` on the main thread when a request came.
void WatchQuitSignals(QObject* parent, std::function<void()> quit);

}  // namespace plume
