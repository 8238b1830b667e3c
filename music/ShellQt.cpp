// In the Qt shell the players hold Qt objects (their timer, the multimedia player): they go
// with the application object, before Qt itself does.
#include <QCoreApplication>

#include "music/MediaPlayer.h"

bool FreeBeforeTheShellEnds(void (*freePlayers)()) {
  if (QCoreApplication::instance() == nullptr) return false;  // asked again once there is one
  qAddPostRoutine(freePlayers);
  return true;
}
