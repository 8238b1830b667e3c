#pragma once
// Where the MP3 player looks for the decoding library libmpegdll.so.
#include <string>
#include <vector>

namespace music {

inline constexpr const char* kDecoderLibraryName = "libmpegdll.so";

// The files to try, in order. With a folder given (the player's PathToDLL), only that folder.
// Without one: the program's directory (as it was started, links kept), the directory of the
// real runtime (links resolved) when it differs, then the bare name for the system's search.
std::vector<std::string> DecoderLibraryCandidates(const std::string& pathToDll, const std::string& programDir,
                                                  const std::string& runtimeDir);

// The directory of the path the program was started by (argv[0], searched in PATH when it
// has no "/", made absolute), links not resolved. Empty when unknown.
std::string ProgramDirectory();
// The directory of the running executable with every link resolved. Empty when unknown.
std::string RuntimeDirectory();

}  // namespace music
