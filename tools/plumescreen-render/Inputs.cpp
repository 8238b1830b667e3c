/*
 * Shared input helpers for the render commands. Fail reports a message and yields exit status 2.
 * LoadPicturePair reads both BMPs and rejects a missing option, an unreadable file or differing
 * sizes.
 */
#include "tools/plumescreen-render/Inputs.h"

#include <cstdio>

#include "core/engine/BmpFile.h"

namespace plume::render {

int Fail(const std::string& message) {
  std::fprintf(stderr, "plumescreen-render: %s\n", message.c_str());
  return 2;
}

bool LoadPicturePair(const Options& options, Bitmap& oldPicture, Bitmap& newPicture) {
  const auto oldPath = options.Text("--old");
  const auto newPath = options.Text("--new");
  if (!oldPath || !newPath) {
    Fail("--old and --new are both needed");
    return false;
  }
  std::string error;
  // Short-circuiting leaves newPicture unread when the old file fails, so error names the first
  // failure.
  if (!ReadBmpFile(*oldPath, oldPicture, error) || !ReadBmpFile(*newPath, newPicture, error)) {
    Fail(error);
    return false;
  }
  if (oldPicture.Width() != newPicture.Width() || oldPicture.Height() != newPicture.Height()) {
    Fail("pictures differ in size: " + std::to_string(oldPicture.Width()) + "x" +
         std::to_string(oldPicture.Height()) + " and " + std::to_string(newPicture.Width()) + "x" +
         std::to_string(newPicture.Height()));
    return false;
  }
  return true;
}

}  // namespace plume::render
