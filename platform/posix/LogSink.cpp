#include "platform/LogSink.h"

#include <unistd.h>

#include "platform/posix/Xdg.h"

namespace plume {

std::string LogFilePath() {
  const std::string state = XdgStateHome();
  return state.empty() ? std::string() : state + "/plumesaver/plumesaver.log";
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plume
