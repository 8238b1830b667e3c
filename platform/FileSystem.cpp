#include "platform/FileSystem.h"

#include <utility>

namespace plume {

// The files of a listing: each system's ListDirectory already tells them from folders.
std::vector<std::string> ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  for (DirectoryEntry& entry : ListDirectory(directory))
    if (!entry.Folder) names.push_back(std::move(entry.Name));
  return names;
}

}  // namespace plume
