#pragma once
// The Qt shell's part of the music: sound files other than MP3 through Qt Multimedia (where
// the build has it), and players freed with the application object, before Qt itself goes.
#include <functional>
#include <memory>

#include "core/music/MediaPlayer.h"

namespace plume {

// Installs it; call it once, before the music starts.
void InstallQtMusicShell();

std::unique_ptr<SoundFilePlayer> MakeQtSoundFilePlayer(std::function<void()> onEnded);

}  // namespace plume
