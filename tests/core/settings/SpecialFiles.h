#pragma once
// What a test needs beyond ordinary files, where the system offers it: a named pipe (which
// would hang a careless reader), and whether file permissions bind this process at all.
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plume::test {

// Whether named pipes exist here.
inline constexpr bool kHasFifos =
#ifdef _WIN32
    false;
#else
    true;
#endif

// Makes a named pipe at `path`; false where there are none or it cannot be made.
inline bool MakeFifo(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// False for the super-user, whom permission bits do not stop, and on Windows, where the
// read-only bits of folders do not stop new files.
inline bool PermissionsBind() {
#ifdef _WIN32
  return false;
#else
  return ::geteuid() != 0;
#endif
}

}  // namespace plume::test
