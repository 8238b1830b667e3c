// The Qt shell's saver program: single instance, command line, start-up loading, then the
// window of the run mode. The services are wired here; their order lives in
// core/entry/Entry.cpp.
#include "shells/qt/app/QtSaver.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shells/qt/saver/FullscreenForm.h"
#include "shells/qt/dialog/DistributeConfigForm.h"
#include "core/log/Log.h"
#include "shells/qt/saver/PreviewForm.h"
#include "platform/InstanceLock.h"
#include "platform/MemoryPages.h"
#include "platform/Password.h"
#include "core/settings/SaverSetting.h"
#include "core/entry/Entry.h"
#include "core/entry/ShutdownDeadline.h"
#include "platform/Foreground.h"
#include "platform/QuitSignals.h"
#include "shells/qt/QtShell.h"
#include "shells/qt/app/QuitSignals.h"

namespace {

// Qt's own reports join the log, so that a display that could not be opened or was lost
// is on record with everything else. Its debugging output stays as Qt prints it.
void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) {
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    return;
  }
  const bool display = (context.category && std::string_view(context.category).starts_with("qt.qpa")) ||
                       message.contains(QLatin1String("X11 connection"));
  plume::Log(display ? "display: " : "Qt: ", message.toStdString());
}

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

namespace plume {

int RunQtSaver(int argc, char** argv, const std::function<void()>& afterSettingsLoaded) {
  plume::ReturnLargeBlocksWhenFreed();
  plume::InstallQuitSignals();
  std::vector<std::string> args(argv + 1, argv + argc);

  plume::EntryServices services = plume::StandardEntryServices(afterSettingsLoaded);
  services.printLine = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  services.handedWindowVariable = [] { return static_cast<const char*>(std::getenv("XSCREENSAVER_WINDOW")); };
  services.useDisplay = [](plume::DisplaySystem system) -> std::string {
    switch (system) {
      case plume::DisplaySystem::X11:
        // Whatever the session prefers: another program's window is an X11 window.
        qputenv("QT_QPA_PLATFORM", "xcb");
        return plume::X11DisplayProblem();
      case plume::DisplaySystem::WaylandFirst:
        // The toolkit would pick X11 through XWayland on some Wayland desktops; a choice made
        // in QT_QPA_PLATFORM stays the user's.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
          qputenv("QT_QPA_PLATFORM", "wayland;xcb");
        return {};
      case plume::DisplaySystem::Default:
        return {};
    }
    return {};
  };
  const std::string programName = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "plumesaver";
  services.reportFailure = [&programName](const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), message.c_str());
  };
  services.runWindow = [&argc, argv](plume::TRunMode mode) {
    qInstallMessageHandler(&LogQtMessage);
    int status = 0;
    std::optional<plume::ShutdownDeadline> deadline;
    {
      QApplication app(argc, argv);
      plume::AttachQtShell();
      std::unique_ptr<QWidget> form = CreateForm(mode);
      if (!form) return 0;
      // A signal ends the run as closing the window does: music and transition stopped first.
      plume::WatchQuitSignals(&app, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
      });
      if (!plume::QuitSignalReceived()) {
        form->show();
        status = app.exec();
      }
      form.reset();
      // Qt 6.4's Wayland connection can wait forever for its reader thread when the
      // application goes: everything of ours is done by now.
      deadline.emplace(status, std::chrono::milliseconds(1500));
    }
    return status;
  };
  return plume::RunEntry(args, argc > 0 ? argv[0] : "plumesaver", services);
}

}  // namespace plume
