#pragma once
// The main thread's event loop, as the music tests serve it: the player's position timer and
// the media player's notifications arrive through it (Qt's loop in the Qt shell, the
// thread's message queue on Windows).
#include <functional>
#include <memory>

#include "platform/SoundFilePlayer.h"

namespace soundtest {

// Makes the loop ready (in the Qt shell: the process's QCoreApplication, once, with the
// shell's timers and media player installed).
void EnsureEventLoop();
// A sound-file player of the shell's kind, as the music's media player would be made.
std::unique_ptr<plume::SoundFilePlayer> MakeShellSoundFilePlayer(std::function<void()> onEnded);
// Serves the events that are due now.
void ServeEvents();
// Serves events as they come until `done` holds; false when `limitMs` pass first (a guard
// against a hang, not a timing check).
bool ServeEventsUntil(const std::function<bool()>& done, int limitMs);

}  // namespace soundtest
