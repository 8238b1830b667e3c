// Program entry: single instance, command line, start-up loading, then the window of the
// run mode. The services are wired here; their order lives in Entry.cpp.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FullscreenFormP/FullscreenForm.h"
#include "ImageConfigFormP/DistributeConfigForm.h"
#include "PreviewFormP/PreviewForm.h"
#include "platform/InstanceLock.h"
#include "platform/Password.h"
#include "settings/SaverSetting.h"
#include "startup/Entry.h"
#include "platform/Foreground.h"
#include "platform/QuitSignals.h"
#include "startup/QuitSignals.h"

namespace {

std::unique_ptr<QWidget> CreateForm(plume::TRunMode mode) {
  using plume::TRunMode;
  switch (mode) {
    case TRunMode::rmDefault:
    case TRunMode::rmConfigure:
      return std::make_unique<plume::TDistributeConfigForm>();
    case TRunMode::rmRun:
      return std::make_unique<plume::TFullscreenForm>();
    case TRunMode::rmPreview:
      return std::make_unique<plume::TPreviewForm>();
    case TRunMode::rmChangePassword:
      break;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  plume::InstallQuitSignals();
  std::vector<std::string> args(argv + 1, argv + argc);

  plume::EntryServices services;
  services.acquireInstanceLock = plume::AcquireSingleInstance;
  services.loadSettings = [](const std::string& programPath) { plume::LoadSettings(programPath); };
  services.changePassword = [] { plume::ChangeSaverPassword(plume::ParentHandle); };
  services.foregroundWindow = plume::GetForegroundWindow;
  services.handedWindowVariable = [] { return static_cast<const char*>(std::getenv("XSCREENSAVER_WINDOW")); };
  services.setForegroundWindow = plume::SetForegroundWindow;
  services.runWindow = [&argc, argv](plume::TRunMode mode) {
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> form = CreateForm(mode);
    if (!form) return 0;
    // A signal ends the run as closing the window does: music and transition stopped first.
    plume::WatchQuitSignals(&app, [] {
      QApplication::closeAllWindows();
      QCoreApplication::quit();
    });
    if (plume::QuitSignalReceived()) return 0;
    form->show();
    return app.exec();
  };
  return plume::RunEntry(args, argc > 0 ? argv[0] : "plumesaver", services);
}
