#pragma once
// TMediaPlayer: the player for every sound file that does not go to the MP3 player. It opens
// a file by name, plays it, says whether it is playing, stops, closes, and notifies its owner
// on the main thread when a play it started has finished or was stopped. The playing itself
// is the shell's: Qt Multimedia on Linux, the system's media service (MCI) on Windows.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class TMediaPlayer {
 public:
  TMediaPlayer() = default;
  virtual ~TMediaPlayer() = default;
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  std::string FileName;
  std::function<void()> OnNotify;

  // Open throws std::runtime_error when FileName is not a readable file or no playback
  // facility exists. A play that fails later (unsupported content, no sound device) ends
  // without a notification, so a list of unplayable files cannot spin forever.
  virtual void Open() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool Playing() const = 0;
};

// A new player of the shell's kind; where the shell has none, one that opens nothing.
std::unique_ptr<TMediaPlayer> CreateMediaPlayerOfShell();

// Has `freePlayers` run before the shell's own objects go (the Qt shell's application
// object), for players that hold some of them. False when that cannot be arranged yet (no
// application object so far): ask again later. A shell without such an order says true.
bool FreeBeforeTheShellEnds(void (*freePlayers)());
