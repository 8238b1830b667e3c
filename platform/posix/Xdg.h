#pragma once
// Where per-user and system-wide files live, after the XDG base-directory rules.
// Relative paths in the variables are ignored, as those rules ask.
#include <string>
#include <vector>

namespace plume {

// $XDG_CONFIG_HOME, else $HOME/.config; empty when neither gives an absolute path.
std::string XdgConfigHome();
// $XDG_STATE_HOME, else $HOME/.local/state; empty when neither gives an absolute path.
std::string XdgStateHome();
// The entries of $XDG_CONFIG_DIRS in order, else {"/etc/xdg"}.
std::vector<std::string> XdgConfigDirs();
// $XDG_RUNTIME_DIR when it is an absolute path, else empty.
std::string XdgRuntimeDir();
// $TMPDIR when it is an absolute path, else "/tmp".
std::string TempDir();

}  // namespace plume
