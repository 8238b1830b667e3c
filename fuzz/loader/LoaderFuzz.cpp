// Feeds arbitrary bytes to every decoder by extension. The first byte picks the
// extension and whether a shrink target is asked for; the rest is the file.
#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "fuzz/loader/DecodeInput.h"
#include "shells/qt/loader/QtLoaderShell.h"

namespace {

constexpr std::array<const char*, 8> kExtensions{".JPG", ".JPEG", ".GIF", ".BMP", ".PNG", ".ICO", ".TIF", ".WEBP"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt's image plugins need an application object to be found.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "loader_fuzz";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  plume::InstallQtLoaderShell();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return plume::fuzz::DecodeInput(data, size, kExtensions);
}
