#pragma once
// Where the MP3 player looks for the decoding library (libmpegdll.so; mpegdll.dll on Windows).
#include <string>
#include <vector>

namespace plume::music {

// The decoding library's file name on this system.
std::string DecoderLibraryName();

// The files to try, in order. With a folder given (the player's PathToDLL), only that folder
// (joined to the name by a "/" unless it already ends in "/" or "\", or in a drive's ":").
// Without one: the program's directory (as it was started, links kept: plume::ProgramFolder),
// the directory of the real runtime (links resolved: plume::RuntimeFolder) when it differs,
// then the bare name for the system's search.
std::vector<std::string> DecoderLibraryCandidates(const std::string& pathToDll, const std::string& programDir,
                                                  const std::string& runtimeDir);

}  // namespace plume::music
