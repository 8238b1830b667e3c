// Pictures beyond JPEG and GIF are read by Qt's image reader. The Qt text painter draws only
// inside a GUI application: one is started for the captions of --load, on the offscreen
// platform unless another is asked for. It lives until the process ends.
#include <QGuiApplication>

#include "shells/qt/loader/QtLoaderShell.h"
#include "tools/plumescreen-render/LoadCommand.h"

void StartTextShell(char* programName) {
  plume::InstallQtLoaderShell();
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {programName, nullptr};
  new QGuiApplication(argc, argv);  // deliberately never destroyed: the tool ends soon after
}
