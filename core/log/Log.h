#pragma once
// The saver's log: one line for each failure the show passes over (a picture skipped, a
// track that failed, a settings file that could not be read or written, a refused decoding
// library, a lost display), so that a user whose picture never shows can learn why.
//
//   2026-12-13 05:12:03 plumesaver: picture skipped: /x/a.jpg: not a JPEG file
//
// Every line goes to standard error (where a screen-saver daemon keeps what its display
// modes say) and, when standard error is not a terminal, to the log file as well
// (LogFilePath()), which never grows past kLogFileLimit: when it does, its older half goes.
// Safe from any thread. Only failures log, at most once per picture, track or file: never
// the frame path.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace plume {

inline constexpr size_t kLogFileLimit = 256u << 10;

// Writes one line: the local time, "plumesaver: " and the message. Never throws.
void LogLine(std::string_view message) noexcept;

// The message in parts: Log("picture skipped: ", path, ": ", error.what()).
template <typename... Parts>
void Log(const Parts&... parts) noexcept {
  try {
    std::string message;
    (message.append(std::string_view(parts)), ...);
    LogLine(message);
  } catch (...) {
    // A line that cannot even be built is dropped: logging never adds a failure of its own.
  }
}

// The message of the exception being handled: what() of a standard one, else "unknown
// error". Only inside a catch block (the text lives as long as the exception).
const char* CaughtError() noexcept;

// Tests: every line (time and all, without its line end) goes to `sink` instead of standard
// error and the file, until an empty function is set again.
void RedirectLog(std::function<void(std::string_view line)> sink);

// Appends `line` and a line end to the file at `path`, creating its folders; when the file
// then holds more than `limit` bytes, only its newer half stays (from the first line start
// in it). False when the file could not be written.
bool AppendBounded(const std::string& path, std::string_view line, size_t limit);

}  // namespace plume
