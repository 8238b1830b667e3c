#pragma once
// The Qt shell's part of picture loading: Qt's image reader for the formats the core does not
// decode, and QPainter for captions (while a GUI application object exists).
namespace plume {

class TextPainter;

// Installs both as the loader's shell services. Call it once, before the first picture loads.
void InstallQtLoaderShell();

// The painter over the application's fonts; nullptr while there is no GUI application.
TextPainter* QtTextPainterOfApplication();

}  // namespace plume
