/*
 * Reads and writes the saver's small state files in SaverStateFolder, making that folder before a
 * write. UpdateStateFile holds a separate lock file beside the state file while it reads, hands
 * the content to the caller's change and writes the result, so processes take turns.
 */
#include "platform/StateFile.h"

#include <filesystem>
#include <system_error>

#include "platform/File.h"

namespace plume {
namespace {

// The folder carries no trailing separator, so exactly one separator sits between folder and name.
std::string PathOf(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return folder + "\\" + name;
#else
  return folder + "/" + name;
#endif
}

}  // namespace

std::optional<std::string> ReadStateFile(const std::string& name, size_t maxBytes) {
  const std::string folder = SaverStateFolder();
  if (folder.empty()) return std::nullopt;
  std::string text;
  // An over-long file is cut to maxBytes rather than refused; any other outcome (missing, not a
  // regular file, a read error) reads as no file.
  if (ReadRegularFile(PathOf(folder, name), maxBytes, OverLimit::kTruncate, text) != FileReadStatus::kRead)
    return std::nullopt;
  return text;
}

bool UpdateStateFile(const std::string& name, size_t maxBytes, const StateChange& change, std::string* why) {
  const std::string folder = SaverStateFolder();
  std::error_code ec;
  if (!folder.empty())
    std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())), ec);
  if (folder.empty() || ec) {
    // The change still runs once, with nullopt, so a caller relying on its single call always gets
    // it.
    change(std::nullopt);
    if (why) *why = folder.empty() ? "no state folder" : ec.message();
    return false;
  }
  // Held until the function returns, so the read, the change and the write all happen under it.
  const StateFileLock lock(PathOf(folder, name + ".lock"));
  if (!lock.Held()) {
    change(std::nullopt);
    if (why) *why = "its lock could not be taken";
    return false;
  }
  const std::optional<std::string> text = ReadStateFile(name, maxBytes);
  const std::optional<std::string> next = change(text);
  // A nullopt from change writes nothing and counts as success.
  return !next || ReplaceFileContents(PathOf(folder, name), *next, why);
}

bool WriteStateFile(const std::string& name, const std::string& text, std::string* why) {
  const std::string folder = SaverStateFolder();
  if (folder.empty()) {
    if (why) *why = "no state folder (neither XDG_STATE_HOME nor HOME, or LOCALAPPDATA, is set)";
    return false;
  }
  std::error_code ec;
  // Names are UTF-8 on every system: a char8_t path says so to the wide-character one too.
  std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())), ec);
  if (ec) {
    if (why) *why = ec.message();
    return false;
  }
  return ReplaceFileContents(PathOf(folder, name), text, why);
}

}  // namespace plume
