// The saver draws at every monitor's own pixels: its .scr carries a manifest that makes it
// aware of each monitor's pixel density, and this program, which carries the same manifest
// and runs with the desktop set to 200 % (LogPixels 192), is per-monitor aware and sees the
// 192 dots per inch. Run as
//   win_dpi_test PATH-OF-plumesaver.scr
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string scrPath;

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

TEST(SaverDpiAwareness, TheScrCarriesThePerMonitorManifest) {
  ASSERT_FALSE(scrPath.empty()) << "no .scr named on the command line";
  const std::string manifest = ResourceText(scrPath, 1, 24);
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << scrPath;
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("true/pm"), std::string::npos) << "systems before Windows 10 read only dpiAware";
}

// This program carries the same manifest and runs in a prefix set to 200 % (LogPixels 192).
TEST(SaverDpiAwareness, AProgramWithItRunsPerMonitorAwareAt200Percent) {
  using Context = HANDLE;
  // Loaded here: nothing else in this program has needed the window manager's library yet.
  HMODULE user32 = LoadLibraryW(L"user32.dll");
  ASSERT_NE(user32, nullptr);
  const auto threadContext = reinterpret_cast<Context(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awarenessOf = reinterpret_cast<int(WINAPI*)(Context)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  const auto systemDpi = reinterpret_cast<UINT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
  ASSERT_TRUE(threadContext && awarenessOf && systemDpi);
  EXPECT_EQ(awarenessOf(threadContext()), 2) << "not per-monitor aware (0 unaware, 1 system aware)";
  EXPECT_EQ(systemDpi(), 192u);
}

}  // namespace

int main(int argc, char** argv) {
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
