// The Qt text painter draws only inside a GUI application: one is started for the captions
// of --load, on the offscreen platform unless another is asked for. It lives until the
// process ends.
#include <QGuiApplication>

#include "tools/plumescreen-render/LoadCommand.h"

void StartTextShell(char* programName) {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {programName, nullptr};
  new QGuiApplication(argc, argv);  // deliberately never destroyed: the tool ends soon after
}
