/*
 * Finds the fake decoding library by path, asks its exported FakeMpegControlBlock function for the
 * control block, overwrites that block with defaults and hands back a reference; EnsureApplication
 * makes the one QCoreApplication tests need.
 */
#include "tests/music/support/FakeMpeg.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <stdexcept>

namespace fakempeg {

std::string Folder() { return FAKE_MPEG_DIR; }

FakeMpegControl& ResetControl(const std::string& folder) {
  const std::string path = folder + "/libmpegdll.so";
  // No dlclose follows, so the library stays loaded while the reference is in use.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error("fake decoding library missing: " + path);
  auto* block = reinterpret_cast<FakeMpegControl* (*)()>(dlsym(handle, "FakeMpegControlBlock"));
  if (block == nullptr) throw std::runtime_error("not the fake decoding library: " + path);
  *block() = FakeMpegControl{};
  return *block();
}

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "music-test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace fakempeg
