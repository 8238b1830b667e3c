/*
 * Finds where to load the decoding library from. ProgramDirectory reads argv[0] from
 * /proc/self/cmdline, searches PATH when it has no slash, and makes it absolute without resolving
 * links. RuntimeDirectory reads the /proc/self/exe link. Both return an empty string on any
 * failure, and DecoderLibraryCandidates simply skips an empty directory.
 */
#include "music/DecoderPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace music {
namespace {

std::string WithSlash(std::string dir) {
  // An empty directory stays empty instead of becoming "/", so callers can still test it for
  // emptiness.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string FirstArgument() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string argv0;
  // cmdline holds the arguments separated by NUL bytes, so reading up to the first NUL gives
  // argv[0].
  std::getline(cmdline, argv0, '\0');
  return argv0;
}

std::string SearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry stands for the current directory: with PATH "/usr/bin::/bin", "./name"
    // is tried second.
    const std::string candidate = WithSlash(dir.empty() ? "." : dir) + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

std::vector<std::string> DecoderLibraryCandidates(const std::string& pathToDll, const std::string& programDir,
                                                  const std::string& runtimeDir) {
  if (!pathToDll.empty()) return {WithSlash(pathToDll) + kDecoderLibraryName};
  std::vector<std::string> candidates;
  if (!programDir.empty()) candidates.push_back(WithSlash(programDir) + kDecoderLibraryName);
  // Both sides get a trailing slash before the comparison, so "/opt/app" and "/opt/app/" count as
  // the same and that file is not listed twice.
  if (!runtimeDir.empty() && WithSlash(runtimeDir) != WithSlash(programDir))
    candidates.push_back(WithSlash(runtimeDir) + kDecoderLibraryName);
  candidates.emplace_back(kDecoderLibraryName);
  return candidates;
}

std::string ProgramDirectory() {
  std::string argv0 = FirstArgument();
  if (argv0.empty()) return {};
  if (argv0.find('/') == std::string::npos) argv0 = SearchPath(argv0);
  if (argv0.empty()) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argv0, error);
  if (error) return {};
  // lexically_normal drops "." and ".." without resolving links: started as "./bin/../player" from
  // /opt/app, the result is "/opt/app".
  return absolute.lexically_normal().parent_path().string();
}

std::string RuntimeDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

}  // namespace music
