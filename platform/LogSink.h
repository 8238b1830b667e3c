#pragma once
// Where the log goes besides standard error.
#include <string>

namespace plume {

// $XDG_STATE_HOME/plumesaver/plumesaver.log, else under $HOME/.local/state (on Windows under
// the user's local application data); empty when neither gives an absolute path.
std::string LogFilePath();

// Whether standard error is a terminal: someone is watching it, so no log file is kept.
bool StandardErrorIsTerminal();

}  // namespace plume
