#include "platform/Library.h"

#include "platform/win32/Wide.h"

namespace plume {

std::string SharedLibraryFileName(std::string_view base) { return std::string(base) + ".dll"; }

bool SharedLibrary::Open(const std::string& path) {
  Close();
  // A path with a folder loads that file and looks for its own dependencies beside it.
  const bool hasFolder = path.find_first_of("/\\") != std::string::npos;
  std::wstring wide = win32::Wide(path);
  if (hasFolder)
    for (wchar_t& c : wide)
      if (c == L'/') c = L'\\';
  handle_ = reinterpret_cast<void*>(
      LoadLibraryExW(wide.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0));
  return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

}  // namespace plume
