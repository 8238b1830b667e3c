#pragma once
// One QApplication for the widget tests, created on first use and kept until the process
// ends (widgets need it; tests create and destroy their windows themselves).
#include <QApplication>
#include <QByteArray>

namespace plume::test {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "dialog_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace plume::test
