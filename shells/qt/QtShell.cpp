/*
 * Installs every Qt-backed service the core uses: main-thread timers, the loader shell, the music
 * shell and the X11 connection.
 */
#include "shells/qt/QtShell.h"

#include "shells/qt/loader/QtLoaderShell.h"
#include "shells/qt/music/QtMusicShell.h"
#include "shells/qt/platform/QtMainThreadTimer.h"
#include "shells/qt/platform/X11Connection.h"

namespace plume {

void AttachQtShell() {
  InstallMainThreadTimers(&MakeQtMainThreadTimer);
  InstallQtLoaderShell();
  InstallQtMusicShell();
  AttachQtX11Connection();
}

}  // namespace plume
