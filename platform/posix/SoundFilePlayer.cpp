#include "platform/SoundFilePlayer.h"

namespace plume {

// No system-wide media service to speak to: the Qt shell plays sound files itself.
std::unique_ptr<SoundFilePlayer> MakeSoundFilePlayer(std::function<void()>) { return nullptr; }

}  // namespace plume
