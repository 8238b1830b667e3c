#pragma once
// Small files the saver keeps for itself between runs (where a shuffled round stands), in the
// user's state folder: $XDG_STATE_HOME/plumesaver/ (default ~/.local/state/plumesaver/), on
// Windows %LOCALAPPDATA%\plumesaver\. The log lives there too.
#include <cstddef>
#include <optional>
#include <string>

namespace plume {

// The folder, without a trailing separator; empty when the system names none.
std::string SaverStateFolder();

// The whole content of the state file `name` (a plain file name), at most `maxBytes` of it;
// nullopt when there is no folder or no such file.
std::optional<std::string> ReadStateFile(const std::string& name, size_t maxBytes);

// Replaces the state file `name`, making the folder first when it is missing. False, with
// `why` saying what refused it, when it could not be written.
bool WriteStateFile(const std::string& name, const std::string& text, std::string* why = nullptr);

}  // namespace plume
