/*
 * Places the log file in the saver's state folder and tells whether standard error is an
 * interactive console.
 */
#include "platform/LogSink.h"

#include "platform/StateFile.h"
#include "platform/win32/Wide.h"

namespace plume {

std::string LogFilePath() {
  const std::string folder = SaverStateFolder();
  // Without a state folder the path is empty instead of a bare file name.
  return folder.empty() ? std::string() : folder + "\\plumesaver.log";
}

bool StandardErrorIsTerminal() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A console reports FILE_TYPE_CHAR, while redirected files and pipes do not.
  return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) == FILE_TYPE_CHAR;
}

}  // namespace plume
