// Captions need fonts and the surface is a widget: every loader test program gets an
// application object, on the offscreen platform unless the environment names another, and
// the Qt shell's picture reader and text painter.
#include <gtest/gtest.h>

#include <QApplication>

#include "shells/qt/loader/QtLoaderShell.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc_, argv_);
    plume::InstallQtLoaderShell();
  }
  void TearDown() override { delete app_; }

 private:
  int argc_ = 1;
  char name_[16] = "loader_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
