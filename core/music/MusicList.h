#pragma once
// The background music of the running saver: a private copy of the music list, the choice of
// the next track (list or random order, once through or looping), and the routing of each
// track to the MP3 player or the media player. Main thread only. Failures are never shown:
// a track that cannot play ends the music.
//
// What the full-screen window calls:
//   - when it is shown:          StartMusic(PlayMusic, MusicList, RandomMusic, LoopMusic)
//   - first thing when it closes: EndMusic()   (ClearMusicList, then StopMusic)
// Mp3ThroughMediaPlayer takes the MediaPlayerMp3 setting once the settings are read.
// The players are freed before the shell's own objects go (or by FreeMusicPlayers).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/music/MPEGPlay.h"
#include "core/music/MediaPlayer.h"

namespace plume {

struct TMyMusicSet {
  std::unique_ptr<std::vector<std::string>> Files;  // created on first use
  bool RandomOrder = false;
  bool Loop = false;
  std::string CurrentFile;   // the track chosen last; empty when none
  int32_t CurrentIndex = -1;  // its index in Files; -1 before the first and after the last
  int32_t PickCount = -1;     // random order: draws made so far minus one
};

extern TMyMusicSet MusicSet;
extern std::unique_ptr<TMPEGPlayer> Mp3Player;    // created on the first MP3 track
extern std::unique_ptr<SoundFilePlayer> MediaPlayer;  // created on the first other track
extern bool Mp3ThroughMediaPlayer;                 // MP3 files go to the media player too

// The window's entry points.
void StartMusic(bool playMusic, const std::vector<std::string>& musicList, bool randomMusic, bool loopMusic);
void EndMusic();

void SetMusicList(const std::vector<std::string>& source, bool randomOrder, bool loop);
void ClearMusicList();
void NextMusicFile();
void PlayNextMusic();
void StopMusic();

// The player that a track goes to, by its extension.
enum class TMusicRoute { Mp3Player, MediaPlayer };
TMusicRoute MusicRouteOf(const std::string& fileName, bool mp3ThroughMediaPlayer);

void PlayMp3(const std::string& fileName);
void PlayWithMediaPlayer(const std::string& fileName);
void StopMp3();
void StopMediaPlayer();
void CreateMp3Player();
void CreateMediaPlayer();
void MusicTrackEnded(void* Sender);

// Frees both players (the MP3 player first). Runs by itself before the shell ends (in the Qt
// shell: when the application object is destroyed); also safe to call earlier, and more
// than once.
void FreeMusicPlayers();

}  // namespace plume
