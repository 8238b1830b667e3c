#pragma once
// The media player: the player for every sound file that does not go to the MP3 player. It
// is a SoundFilePlayer (platform/SoundFilePlayer.h), the one interface for playing a sound
// file: the shell's own where the shell installed one (Qt Multimedia on Linux), else the
// system's media service (MCI on Windows), else none.
#include <functional>
#include <memory>

#include "platform/SoundFilePlayer.h"

namespace plume {

// What a shell brings to the music: its own sound-file player, and the order of the end
// (players that hold some of the shell's objects must go before the shell does).
struct MusicShell {
  // A new player that calls `onEnded` at the end of each play.
  std::unique_ptr<SoundFilePlayer> (*MakePlayer)(std::function<void()> onEnded) = nullptr;
  // Has `freePlayers` run before the shell's own objects go. False when that cannot be
  // arranged yet (no application object so far): asked again later.
  bool (*FreeBeforeTheShellEnds)(void (*freePlayers)()) = nullptr;
};

// Installs the shell's part; call it once, before the music starts.
void InstallMusicShell(const MusicShell& shell);

// A new media player: the shell's, else the system's; nullptr where neither exists.
std::unique_ptr<SoundFilePlayer> CreateMediaPlayerOfShell(std::function<void()> onEnded);

// Has `freePlayers` run before the shell ends, as the installed shell arranges it (a shell
// without such an order, or none, says true).
bool FreeBeforeTheShellEnds(void (*freePlayers)());

}  // namespace plume
