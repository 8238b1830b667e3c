/*
 * Reads a picture file whole into a byte vector through the platform's regular-file reader,
 * refusing anything over maxBytes. Each read failure, and an empty file, becomes a
 * PictureLoadError with a short reason, so callers always get at least one byte.
 */
#include "core/loader/FileBytes.h"

#include "core/loader/PictureError.h"
#include "platform/File.h"

namespace plume {

std::vector<uint8_t> ReadFileBytes(const std::string& fileName, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  switch (ReadRegularFile(fileName, maxBytes, OverLimit::kRefuse, bytes)) {
    case FileReadStatus::kRead:
      break;
    case FileReadStatus::kCannotOpen:
      throw PictureLoadError("cannot open file");
    case FileReadStatus::kNotRegular:
      throw PictureLoadError("not a regular file");
    case FileReadStatus::kTooLarge:
      throw PictureLoadError("file too large");
    case FileReadStatus::kReadError:
      throw PictureLoadError("read error");
  }
  if (bytes.empty()) throw PictureLoadError("empty file");
  return bytes;
}

}  // namespace plume
