#include "core/log/Log.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/LogSink.h"

namespace plume {
namespace {

constexpr std::string_view kProgram = "plumesaver: ";

struct LogState {
  std::mutex lock;
  std::function<void(std::string_view)> sink;
};

// Never destroyed: a failure logged while the program's statics go away still finds it.
LogState& State() {
  static LogState& state = *new LogState;
  return state;
}

// "2026-12-13 05:12:03"; called under the log's lock (the C library's local time is shared).
std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace

void LogLine(std::string_view message) noexcept {
  try {
    LogState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    std::string line = LocalTimeNow();
    line += ' ';
    line += kProgram;
    line += message;
    if (state.sink) {
      state.sink(line);
      return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (!StandardErrorIsTerminal())
      if (const std::string path = LogFilePath(); !path.empty()) AppendBounded(path, line, kLogFileLimit);
  } catch (...) {
    // Nowhere left to report it: the line is lost, the caller goes on.
  }
}

const char* CaughtError() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void RedirectLog(std::function<void(std::string_view line)> sink) {
  LogState& state = State();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.sink = std::move(sink);
}

bool AppendBounded(const std::string& path, std::string_view line, size_t limit) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    if (!out.flush()) return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size <= limit) return true;

  // Over the limit: the newer half stays, starting at a whole line.
  std::string kept;
  {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - limit / 2));
    kept.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t start = kept.find('\n');
  kept.erase(0, start == std::string::npos ? kept.size() : start + 1);
  // Through a new file and a rename, so a crash leaves one whole log or the other.
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << kept;
    if (!out.flush()) {
      fs::remove(fresh, ec);
      return false;
    }
  }
  fs::rename(fresh, path, ec);
  return !ec;
}

}  // namespace plume
