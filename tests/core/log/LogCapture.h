#pragma once
// Catches the log's lines for the length of one test; the log writes nowhere else meanwhile.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/Log.h"

namespace plume::test {

class LogCapture {
 public:
  LogCapture() {
    RedirectLog([this](std::string_view line) {
      const std::lock_guard<std::mutex> hold(lock_);
      lines_.emplace_back(line);
    });
  }
  ~LogCapture() { RedirectLog({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Whole lines, time and program name included.
  std::vector<std::string> Lines() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }
  // The messages alone: each line after its "plumesaver: ".
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& line : Lines()) {
      const size_t start = line.find(kProgram);
      messages.push_back(start == std::string::npos ? line : line.substr(start + kProgram.size()));
    }
    return messages;
  }
  void Clear() {
    const std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
  }

 private:
  static constexpr std::string_view kProgram = "plumesaver: ";
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace plume::test
