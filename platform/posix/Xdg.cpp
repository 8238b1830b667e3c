/*
 * Reads the XDG base-directory variables, taking a value only when it starts with a slash, and
 * otherwise falls back to home-relative or system defaults.
 */
#include "platform/posix/Xdg.h"

#include <cstdlib>

namespace plume {
namespace {

std::string AbsoluteVar(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all give empty.
  if (!value || value[0] != '/') return {};
  return value;
}

}  // namespace

std::string XdgConfigHome() {
  if (std::string home = AbsoluteVar("XDG_CONFIG_HOME"); !home.empty()) return home;
  if (std::string home = AbsoluteVar("HOME"); !home.empty()) return home + "/.config";
  return {};
}

std::string XdgStateHome() {
  if (std::string state = AbsoluteVar("XDG_STATE_HOME"); !state.empty()) return state;
  if (std::string home = AbsoluteVar("HOME"); !home.empty()) return home + "/.local/state";
  return {};
}

std::vector<std::string> XdgConfigDirs() {
  std::vector<std::string> dirs;
  if (const char* value = std::getenv("XDG_CONFIG_DIRS")) {
    const std::string list(value);
    size_t start = 0;
    // Empty and relative entries are skipped, so "/a::rel:/b" gives /a and /b.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      std::string dir = list.substr(start, end - start);
      if (!dir.empty() && dir[0] == '/') dirs.push_back(std::move(dir));
      start = end + 1;
    }
  }
  // This also applies when the variable is set but yields no absolute entry.
  if (dirs.empty()) dirs.push_back("/etc/xdg");
  return dirs;
}

std::string XdgRuntimeDir() { return AbsoluteVar("XDG_RUNTIME_DIR"); }

std::string TempDir() {
  if (std::string dir = AbsoluteVar("TMPDIR"); !dir.empty()) return dir;
  return "/tmp";
}

}  // namespace plume
