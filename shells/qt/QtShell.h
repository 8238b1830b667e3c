#pragma once
// What the core asks of the Qt shell, installed in one go: main-thread timers on the
// application's event loop, Qt's picture reader and text painter, Qt Multimedia for sound
// files with the players freed before Qt goes, and the application's X connection.
namespace plume {

// Once an application object exists; again after a new one replaced it. The saver's
// windows and the surface widget call it themselves.
void AttachQtShell();

}  // namespace plume
