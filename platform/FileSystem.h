#pragma once
// File and directory tests and directory listing, as the settings and content lists use
// them.
#include <string>
#include <vector>

namespace plume {

// True for an existing regular file (links followed); never for a directory, and not for
// pipes or devices, which would hang or mislead a reader.
bool FileExists(const std::string& path);
// True for an existing directory (links followed). An empty path is none.
bool DirectoryExists(const std::string& path);

// The names in a directory other than "." and "..", in the order the system lists them,
// keeping only those that are regular files (links followed). Empty when the directory
// cannot be read.
std::vector<std::string> ListFiles(const std::string& directory);

}  // namespace plume
