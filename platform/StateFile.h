#pragma once
// Small files the saver keeps for itself between runs (where a shuffled round stands), in the
// user's state folder: $XDG_STATE_HOME/plumesaver/ (default ~/.local/state/plumesaver/), on
// Windows %LOCALAPPDATA%\plumesaver\. The log lives there too.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Reads the state file `name` (nullopt when there is none), hands its content to `change` and
// writes what that returns (nothing for nullopt), all under a lock of that file, so that
// several processes (the copies a screen-saver daemon starts, one per monitor) take turns
// with it. `change` runs once, also when the folder or the lock cannot be had (then with
// nullopt, and nothing is written). False, with `why`, when a write failed.
using StateChange = std::function<std::optional<std::string>(const std::optional<std::string>& text)>;
bool UpdateStateFile(const std::string& name, size_t maxBytes, const StateChange& change, std::string* why = nullptr);

// The lock of one state file, held while it lives (none when the system refused it).
class StateFileLock {
 public:
  explicit StateFileLock(const std::string& lockPath);
  ~StateFileLock();
  StateFileLock(const StateFileLock&) = delete;
  StateFileLock& operator=(const StateFileLock&) = delete;
  bool Held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

}  // namespace plume
