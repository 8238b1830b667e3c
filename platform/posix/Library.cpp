/*
 * Opens a shared library with dlopen, resolving its symbols at once and keeping them out of the
 * global scope, then looks up symbols by name with dlsym.
 */
#include "platform/Library.h"

#include <dlfcn.h>

namespace plume {

// For example "foo" gives "libfoo.so".
std::string SharedLibraryFileName(std::string_view base) { return "lib" + std::string(base) + ".so"; }

bool SharedLibrary::Open(const std::string& path) {
  Close();
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

void SharedLibrary::Close() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace plume
