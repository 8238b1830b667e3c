#pragma once
// A private folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace plume::test {

class TempFolder {
 public:
  TempFolder() {
    // A fresh name, created by us alone: create_directory says false when it was there.
    std::random_device seed;
    std::mt19937_64 names(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const std::filesystem::path dir = base / ("plume-settings-" + std::to_string(names()));
      std::error_code ec;
      if (std::filesystem::create_directory(dir, ec)) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        root_ = dir.generic_string() + "/";
      }
    }
    if (root_.empty()) std::abort();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, ending in "/".
  const std::string& Path() const { return root_; }
  std::string operator/(const std::string& relative) const { return root_ + relative; }

  // Writes a file (creating its folders), returning its full path.
  std::string Write(const std::string& relative, const std::string& bytes = "") const {
    const std::string path = root_ + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(root_ + relative);
    return root_ + relative + (relative.empty() || relative.back() == '/' ? "" : "/");
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string root_;
};

}  // namespace plume::test
