/*
 * Places the log file in the saver's state folder and tells whether standard error is a terminal.
 */
#include "platform/LogSink.h"

#include <unistd.h>

#include "platform/StateFile.h"

namespace plume {

std::string LogFilePath() {
  const std::string folder = SaverStateFolder();
  return folder.empty() ? std::string() : folder + "/plumesaver.log";
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace plume
