#pragma once
// Reads a whole picture file into memory. Only regular files are read (a FIFO or device
// named like a picture would otherwise block or never end), and never more than `maxBytes`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plume {

// Throws PictureLoadError when the file is missing, not a regular file, too large or unreadable.
std::vector<uint8_t> ReadFileBytes(const std::string& fileName, size_t maxBytes);

}  // namespace plume
