// The saver draws at every monitor's own pixels: its .scr carries a manifest that makes it
// aware of each monitor's pixel density, and a program with that manifest, started at 200 %,
// runs per-monitor aware and sees the 192 dots per inch. Run as
//   win_dpi_test PATH-OF-plumesaver.scr
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The same program started with this argument only reports what it runs as, and ends.
constexpr char kProbe[] = "--report-dpi";

std::string scrPath;

// Before the tests run: the probe's whole job.
const bool kProbeRun = [] {
  const std::string commandLine = GetCommandLineA();
  if (commandLine.find(kProbe) == std::string::npos) return false;
  using Context = HANDLE;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto threadContext = reinterpret_cast<Context(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awarenessOf = reinterpret_cast<int(WINAPI*)(Context)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  const auto systemDpi = reinterpret_cast<UINT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
  const int awareness = threadContext && awarenessOf ? awarenessOf(threadContext()) : -1;
  std::printf("awareness %d dpi %u\n", awareness, systemDpi ? systemDpi() : 0u);
  std::fflush(stdout);
  ExitProcess(0);
}();

std::string ResourceText(const std::string& modulePath, int id, int type) {
  HMODULE module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return {};
  std::string text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type))) {
    if (HGLOBAL loaded = LoadResource(module, found))
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

// Sets a value of the user's desktop settings for as long as it lives.
class DesktopValue {
 public:
  DesktopValue(const wchar_t* name, DWORD value) : name_(name) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr);
    RegSetValueExW(key_, name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ~DesktopValue() {
    RegDeleteValueW(key_, name_);
    RegCloseKey(key_);
  }

 private:
  const wchar_t* name_;
  HKEY key_ = nullptr;
};

// Starts this program as the probe and returns what it printed.
std::string RunProbe() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  std::string commandLine = std::string("\"") + self + "\" " + kProbe;
  const BOOL started =
      CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
  CloseHandle(writeEnd);
  std::string output;
  if (started) {
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(readEnd);
  return output;
}

TEST(SaverDpiAwareness, TheScrCarriesThePerMonitorManifest) {
  ASSERT_FALSE(scrPath.empty()) << "no .scr named on the command line";
  const std::string manifest = ResourceText(scrPath, 1, 24);
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << scrPath;
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("true/pm"), std::string::npos) << "systems before Windows 10 read only dpiAware";
}

TEST(SaverDpiAwareness, AProgramWithItRunsPerMonitorAwareAt200Percent) {
  const DesktopValue logPixels(L"LogPixels", 192);
  const DesktopValue scalingVersion(L"DpiScalingVer", 1);
  const std::string report = RunProbe();
  int awareness = -1;
  unsigned dpi = 0;
  ASSERT_EQ(std::sscanf(report.c_str(), "awareness %d dpi %u", &awareness, &dpi), 2) << report;
  EXPECT_EQ(awareness, 2) << "not per-monitor aware (0 unaware, 1 system aware)";
  EXPECT_EQ(dpi, 192u);
}

}  // namespace

int main(int argc, char** argv) {
  (void)kProbeRun;
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) scrPath = argv[1];
  // A path of the machine Wine runs on: its root is drive Z.
  if (!scrPath.empty() && scrPath.front() == '/') {
    scrPath = "Z:" + scrPath;
    for (char& c : scrPath)
      if (c == '/') c = '\\';
  }
  return RUN_ALL_TESTS();
}
