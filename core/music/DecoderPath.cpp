/*
 * Builds the ordered list of paths to try for the decoding library from the configured folder, the
 * program's folder and the runtime's folder.
 */
#include "core/music/DecoderPath.h"

#include "platform/Library.h"

namespace plume::music {
namespace {

// A folder that already ends in a separator, or names a drive (Windows' "C:"), gets none.
std::string WithSlash(std::string dir) {
  // For example, "/opt/x" becomes "/opt/x/", while "C:" and "" stay as they are.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\' && dir.back() != ':') dir += '/';
  return dir;
}

}  // namespace

std::vector<std::string> DecoderLibraryCandidates(const std::string& pathToDll, const std::string& programDir,
                                                  const std::string& runtimeDir) {
  const std::string name = DecoderLibraryName();
  if (!pathToDll.empty()) return {WithSlash(pathToDll) + name};
  std::vector<std::string> candidates;
  if (!programDir.empty()) candidates.push_back(WithSlash(programDir) + name);
  // Compared with slashes added, so "/a" and "/a/" count as one folder and are not tried twice.
  if (!runtimeDir.empty() && WithSlash(runtimeDir) != WithSlash(programDir))
    candidates.push_back(WithSlash(runtimeDir) + name);
  candidates.push_back(name);
  return candidates;
}

std::string DecoderLibraryName() { return SharedLibraryFileName("mpegdll"); }

}  // namespace plume::music
