// In the Qt shell the players hold Qt objects (their timer, the multimedia player): they go
// with the application object, before Qt itself does.
#include "shells/qt/music/QtMusicShell.h"

#include <QCoreApplication>

namespace plume {
namespace {

bool FreeWithTheApplication(void (*freePlayers)()) {
  if (QCoreApplication::instance() == nullptr) return false;  // asked again once there is one
  qAddPostRoutine(freePlayers);
  return true;
}

}  // namespace

void InstallQtMusicShell() {
  MusicShell shell;
#ifdef PLUME_QT_MULTIMEDIA
  shell.MakePlayer = &MakeQtSoundFilePlayer;
#endif
  shell.FreeBeforeTheShellEnds = &FreeWithTheApplication;
  InstallMusicShell(shell);
}

}  // namespace plume
