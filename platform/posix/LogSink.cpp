#include "platform/LogSink.h"

#include <unistd.h>

#include <cstdlib>

namespace plume {
namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

}  // namespace

std::string LogFilePath() {
  std::string state = AbsoluteVariable("XDG_STATE_HOME");
  if (state.empty()) {
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return {};
    state = home + "/.local/state";
  }
  return state + "/plumesaver/plumesaver.log";
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plume
