/*
 * Keeps the music state in globals and plays one track at a time. StartMusic copies the list, and
 * PlayNextMusic picks a track with NextMusicFile and sends it by MusicRouteOf to one of the two
 * players. Each player's end notification calls MusicTrackEnded, which calls PlayNextMusic again,
 * so playback runs as a chain until no track is chosen. The players are created on their first
 * track, and each creation asks once more for them to be freed before the shell ends. Every
 * failure is logged and swallowed.
 */
#include "core/music/MusicList.h"

#include <stdexcept>

#include "core/log/Log.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"

namespace plume {

TMyMusicSet MusicSet;
std::unique_ptr<TMPEGPlayer> Mp3Player;
std::unique_ptr<SoundFilePlayer> MediaPlayer;
bool Mp3ThroughMediaPlayer = false;

namespace {

// Returns to the state before the first pick: list order then starts at index 0, and random
// order's first draw makes PickCount 0.
void ResetChoice() {
  MusicSet.CurrentFile.clear();
  MusicSet.CurrentIndex = -1;
  MusicSet.PickCount = -1;
}

bool IsPlainFile(const std::string& name) {
  return FileExists(name);
}

// The players hold the shell's timers and media objects: they must go before the shell does.
void FreePlayersWithTheShell() {
  // Asked after each player creation until the shell answers true; after that it is never asked
  // again.
  static bool registered = false;
  if (!registered) registered = FreeBeforeTheShellEnds(&FreeMusicPlayers);
}

}  // namespace

void StartMusic(bool playMusic, const std::vector<std::string>& musicList, bool randomMusic, bool loopMusic) {
  // With nothing to play, a track already playing is left running.
  if (!playMusic || musicList.empty()) return;
  StopMusic();
  SetMusicList(musicList, randomMusic, loopMusic);
  PlayNextMusic();
}

void EndMusic() {
  // The list goes first, so that a late end notification of a stopped track plays nothing.
  ClearMusicList();
  StopMusic();
}

void SetMusicList(const std::vector<std::string>& source, bool randomOrder, bool loop) {
  if (!MusicSet.Files) MusicSet.Files = std::make_unique<std::vector<std::string>>();
  *MusicSet.Files = source;
  MusicSet.RandomOrder = randomOrder;
  MusicSet.Loop = loop;
  ProgramRandom().Randomize();
  ResetChoice();
}

void ClearMusicList() {
  if (MusicSet.Files) MusicSet.Files->clear();
  ResetChoice();
}

void NextMusicFile() {
  MusicSet.CurrentFile.clear();
  // An absent or empty list leaves CurrentFile empty and does not change CurrentIndex.
  if (!MusicSet.Files || MusicSet.Files->empty()) return;
  const auto count = static_cast<int32_t>(MusicSet.Files->size());
  if (MusicSet.RandomOrder) {
    // Independent draws: a track may come again, even twice in a row. Once through means
    // exactly as many draws as there are tracks.
    ++MusicSet.PickCount;
    // With 3 tracks and no loop, PickCount goes 0, 1, 2 and gives three draws; at 3 the index
    // becomes -1. With Loop set the count is never checked.
    MusicSet.CurrentIndex = MusicSet.Loop || MusicSet.PickCount < count ? ProgramRandom().Next(count) : -1;
  } else if (MusicSet.CurrentIndex == -1) {
    MusicSet.CurrentIndex = 0;
  } else if (++MusicSet.CurrentIndex >= count) {
    // With 3 tracks the index goes -1, 0, 1, 2; then 3 wraps to 0 with Loop, else gives -1.
    MusicSet.CurrentIndex = MusicSet.Loop ? 0 : -1;
  }
  if (MusicSet.CurrentIndex == -1) {
    // At the end both counters are back at -1, so a later call starts a fresh pass in either
    // order.
    MusicSet.PickCount = -1;
  } else {
    MusicSet.CurrentFile = (*MusicSet.Files)[static_cast<size_t>(MusicSet.CurrentIndex)];
  }
}

TMusicRoute MusicRouteOf(const std::string& fileName, bool mp3ThroughMediaPlayer) {
  const size_t slash = fileName.rfind('/');
  const size_t dot = fileName.rfind('.');
  std::string extension;
  // Only a dot after the last '/' starts an extension: "a.d/track" has none, and "x/Song.mp3"
  // gives ".mp3", which is upper-cased to ".MP3" next.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = fileName.substr(dot);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension == ".MP3" && !mp3ThroughMediaPlayer ? TMusicRoute::Mp3Player : TMusicRoute::MediaPlayer;
}

void PlayNextMusic() {
  NextMusicFile();
  // A missing entry (or a folder, an address...) ends the music: no end event will follow.
  if (!IsPlainFile(MusicSet.CurrentFile)) {
    if (!MusicSet.CurrentFile.empty()) Log("track skipped, the music ends: ", MusicSet.CurrentFile, ": not a file");
    return;
  }
  // PlayMp3 and PlayWithMediaPlayer log their own errors; this catches what escapes elsewhere in
  // the route.
  try {
    if (MusicRouteOf(MusicSet.CurrentFile, Mp3ThroughMediaPlayer) == TMusicRoute::Mp3Player)
      PlayMp3(MusicSet.CurrentFile);
    else
      PlayWithMediaPlayer(MusicSet.CurrentFile);
  } catch (...) {
    Log("track failed: ", MusicSet.CurrentFile, ": ", CaughtError());
  }
}

void CreateMp3Player() {
  Mp3Player = std::make_unique<TMPEGPlayer>();
  Mp3Player->Seekable = false;
  Mp3Player->FromStream = false;
  Mp3Player->SetPlayerPriority(TPlayPriority::Normal);
  Mp3Player->UseTimer = true;
  Mp3Player->SetTimerFreq(1000);
  Mp3Player->AutoPlay = false;
  Mp3Player->SetOutputDevice(TOutputDevice::wavemapper);
  Mp3Player->StartPos = 0;
  Mp3Player->EndPos = 0;
  Mp3Player->PathToDLL.clear();
  // The end of each MP3 track starts the next.
  Mp3Player->OnPlayEnd = &MusicTrackEnded;
  FreePlayersWithTheShell();
}

void CreateMediaPlayer() {
  // The lambda reads the global when the track ends, so it passes whichever player is installed
  // then; MusicTrackEnded ignores it.
  MediaPlayer = CreateMediaPlayerOfShell([] { MusicTrackEnded(MediaPlayer.get()); });
  FreePlayersWithTheShell();
}

void PlayMp3(const std::string& fileName) {
  try {
    if (!Mp3Player) {
      CreateMp3Player();
      // Tried once per run: a player left without a library fails every later Open.
      Mp3Player->LoadDecoder();
    }
    Mp3Player->SetStreamName(fileName);
    Mp3Player->Open();
    Mp3Player->Play();
  } catch (...) {
    Log("track failed: ", fileName, ": ", CaughtError());
  }
}

void PlayWithMediaPlayer(const std::string& fileName) {
  try {
    if (!MediaPlayer) CreateMediaPlayer();
    // A null result is not kept: the next media track tries to create the player again.
    if (!MediaPlayer) throw std::runtime_error("media player: no playback facility");
    MediaPlayer->Close();
    std::string error;
    if (!MediaPlayer->Open(fileName, error))
      throw std::runtime_error("media player: cannot open " + fileName + ": " + error);
    // After a logged failure nothing here asks for the next track, so the chain stops.
    if (!MediaPlayer->Play(error)) throw std::runtime_error("media player: cannot play " + fileName + ": " + error);
  } catch (...) {
    Log("track failed: ", fileName, ": ", CaughtError());
  }
}

void MusicTrackEnded(void* /*Sender*/) { PlayNextMusic(); }

void StopMp3() {
  try {
    // A player in any other mode is left as it is.
    if (Mp3Player && Mp3Player->GetPlayerMode() == mpeg::kModePlaying) {
      Mp3Player->Stop();
      Mp3Player->Close();
    }
  } catch (...) {
    Log("music not stopped cleanly: ", CaughtError());
  }
}

void StopMediaPlayer() {
  try {
    if (MediaPlayer && MediaPlayer->Playing()) {
      MediaPlayer->Stop();
      MediaPlayer->Close();
    }
  } catch (...) {
    Log("music not stopped cleanly: ", CaughtError());
  }
}

void StopMusic() {
  StopMp3();
  StopMediaPlayer();
  // Only the file name is cleared; the list and CurrentIndex stay, so a later PlayNextMusic
  // continues from that index.
  MusicSet.CurrentFile.clear();
}

void FreeMusicPlayers() {
  Mp3Player.reset();
  MediaPlayer.reset();
}

}  // namespace plume
