// The Windows saver: single instance, command line, start-up loading, then the window of the
// run mode. The services are wired here; their order lives in core/entry/Entry.cpp, shared
// with the Qt shell.
#include "shells/win32/Win32Saver.h"

#include "shells/win32/Win32.h"
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Foreground.h"
#include "platform/InstanceLock.h"
#include "platform/MemoryPages.h"
#include "platform/Password.h"
#include "platform/ProgramPath.h"
#include "platform/win32/MainThreadCalls.h"
#include "platform/win32/SystemPasswordService.h"
#include "platform/win32/Wide.h"
#include "core/settings/SaverSetting.h"
#include "core/entry/Entry.h"
#include "shells/win32/FullscreenWindow.h"
#include "shells/win32/MessageLoop.h"
#include "shells/win32/PreviewWindow.h"
#include "shells/win32/loader/Win32LoaderShell.h"
#ifdef PLUME_WIN_DIALOG
#include "shells/win32/dialog/SettingsDialog.h"
#endif

namespace {

// The arguments after the program's own name, as UTF-8.
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(plume::win32::Narrow(words[i]));
  LocalFree(words);
  return args;
}

// One line on standard output for a GUI program: the handle it inherited when its output is
// redirected, else the console of the program that started it, if that has one.
void PrintLine(const std::string& line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  }
  const std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

HWND WindowOf(uint64_t handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }

int RunFullscreen() {
  plume::FullscreenWindow form;
  if (!form.Created()) return 1;
  plume::SetMessageFilter([&form](const MSG& msg) { return form.FilterMessage(msg); });
  form.Show();
  const int status = plume::RunMessageLoop();
  plume::SetMessageFilter(nullptr);
  return status;
}

int RunPreview(uint64_t parent) {
  // A handle that names no window leaves nowhere to draw; a child of whatever window
  // reuses that handle later is no better. The run ends at once.
  if (parent != 0 && !IsWindow(WindowOf(parent))) return 0;
  plume::PreviewWindow form(WindowOf(parent));
  if (!form.Created()) return 1;
  form.Show();
  return plume::RunMessageLoop();
}

int RunWindow(HINSTANCE instance, plume::TRunMode mode) {
  using plume::TRunMode;
  plume::MainThreadCalls::Instance().AttachToMessageLoop();
  switch (mode) {
    case TRunMode::rmDefault:
    case TRunMode::rmConfigure:
#ifdef PLUME_WIN_DIALOG
      return plume::RunSettingsDialog(instance, nullptr);
#else
      (void)instance;
      return 0;
#endif
    case TRunMode::rmRun:
      return RunFullscreen();
    case TRunMode::rmPreview:
      return RunPreview(plume::ParentHandle);
    case TRunMode::rmChangePassword:
      break;
  }
  return 0;
}

}  // namespace

namespace plume {

int RunWin32Saver(HINSTANCE instance, const std::function<void()>& afterSettingsLoaded) {
  plume::ReturnLargeBlocksWhenFreed();
  plume::InstallPasswordService(plume::MakeSystemPasswordService());
  plume::InstallWin32LoaderShell();

  plume::EntryServices services = plume::StandardEntryServices(afterSettingsLoaded);
  services.printLine = PrintLine;
  services.runWindow = [instance](plume::TRunMode mode) { return RunWindow(instance, mode); };
  return plume::RunEntry(CommandLineArguments(), plume::ProgramPath(), services);
}

}  // namespace plume
