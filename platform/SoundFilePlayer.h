#pragma once
// A sound file played by the system's media service, which picks the device by the file's
// extension: MCI on Windows. Elsewhere the shell brings its own player (the Qt shell's
// multimedia), and MakeSoundFilePlayer gives none. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace plume {

class SoundFilePlayer {
 public:
  virtual ~SoundFilePlayer() = default;
  // Opens `path` (closing what was open); false, with the service's reason in `error`, when
  // it cannot.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  // Plays the open file from its start; false, with the reason, when it cannot. The end of
  // that play (finished, or cut short by Stop) is reported once, later, on the main thread,
  // never from inside a call; a play that fails on its way, or one that Close or destruction
  // cut short, reports nothing.
  virtual bool Play(std::string& error) = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool Playing() const = 0;
};

// A player that calls `onEnded` at the end of each play; nullptr where the system has no
// media service of its own.
std::unique_ptr<SoundFilePlayer> MakeSoundFilePlayer(std::function<void()> onEnded);

}  // namespace plume
