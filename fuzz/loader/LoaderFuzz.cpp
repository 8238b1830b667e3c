// Feeds arbitrary bytes to every decoder by extension. The first byte picks the
// extension and whether a shrink target is asked for; the rest is the file.
#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"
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
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  plume::TDecodeOptions options;
  options.FlattenColor = 0x00808080;
  if (selector & 0x80)
    options.Shrink = [](int32_t w, int32_t h) { return std::optional<plume::TSize>(plume::TSize{w / 3 + 1, h / 5 + 1}); };
  try {
    plume::DecodePicture(plume::ByteSpan(data + 1, size - 1), kExtensions[selector % kExtensions.size()], options);
  } catch (const plume::PictureLoadError&) {
  }
  return 0;
}
