/*
 * Keeps the one MusicShell installed and asks it first; when a hook is null, creation falls back
 * to MakeSoundFilePlayer and the freeing order counts as arranged.
 */
#include "core/music/MediaPlayer.h"

namespace plume {
namespace {

MusicShell installed;

}  // namespace

void InstallMusicShell(const MusicShell& shell) { installed = shell; }

std::unique_ptr<SoundFilePlayer> CreateMediaPlayerOfShell(std::function<void()> onEnded) {
  if (installed.MakePlayer != nullptr) return installed.MakePlayer(std::move(onEnded));
  return MakeSoundFilePlayer(std::move(onEnded));
}

bool FreeBeforeTheShellEnds(void (*freePlayers)()) {
  return installed.FreeBeforeTheShellEnds == nullptr || installed.FreeBeforeTheShellEnds(freePlayers);
}

}  // namespace plume
