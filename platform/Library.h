#pragma once
// Shared libraries loaded at run time by file name, their entry points found by name.
#include <string>
#include <string_view>

namespace plume {

// The file name of a shared library called `base`: "lib<base>.so", or "<base>.dll" on Windows.
std::string SharedLibraryFileName(std::string_view base);

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary() { Close(); }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Loads `path` (a bare name goes through the system's own search); false when it cannot be
  // loaded. Each library's symbols stay its own: none is offered to libraries loaded later.
  bool Open(const std::string& path);
  bool Loaded() const { return handle_ != nullptr; }
  // The address of the export `name`; nullptr when there is none or nothing is loaded.
  void* Symbol(const char* name) const;
  void Close();

 private:
  void* handle_ = nullptr;
};

}  // namespace plume
