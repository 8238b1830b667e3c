#include "tests/core/music/support/FakeMpeg.h"

#include <stdexcept>

#include "core/music/DecoderPath.h"
#include "platform/Library.h"

namespace fakempeg {

std::string Folder() { return FAKE_MPEG_DIR; }

FakeMpegControl& ResetControl(const std::string& folder) {
  const std::string path = folder + "/" + plume::music::DecoderLibraryName();
  // Stays loaded: the player under test loads the same library and shares this block.
  auto* library = new plume::SharedLibrary;
  if (!library->Open(path)) throw std::runtime_error("fake decoding library missing: " + path);
  auto* block = reinterpret_cast<FakeMpegControl* (*)()>(library->Symbol("FakeMpegControlBlock"));
  if (block == nullptr) throw std::runtime_error("not the fake decoding library: " + path);
  *block() = FakeMpegControl{};
  return *block();
}

}  // namespace fakempeg
