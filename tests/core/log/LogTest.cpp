// The log: its line format, where its lines go, the bounded file, and many threads at once.
#include "core/log/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/LogSink.h"
#include "tests/core/log/LogCapture.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::LogCapture;
using test::TempFolder;

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
 public:
  // Saves any existing value before changing it so the destructor can put it back; a null value
  // unsets the variable instead.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Kept as the caller's pointer, not copied, so the name must outlive this object, as the string
  // literals used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// Whether `line` is "YYYY-MM-DD hh:mm:ss plumesaver: " followed by exactly `rest`.
bool StampedLine(const std::string& line, const std::string& rest) {
  // Each 'd' marks a position that must hold a digit; every other character must match exactly,
  // spaces and separators included.
  const std::string shape = "dddd-dd-dd dd:dd:dd ";
  if (line.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
  }
  // Compared whole, so a missing or extra trailing character fails.
  return line.substr(shape.size()) == "plumesaver: " + rest;
}

TEST(Log, OneLineOfLocalTimeProgramAndMessage) {
  const LogCapture log;
  Log("picture skipped: ", std::string("/x/a.jpg"), ": ", std::string_view("not a JPEG file"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(StampedLine(log.Lines()[0], "picture skipped: /x/a.jpg: not a JPEG file"))
      << log.Lines()[0];
}

TEST(Log, CaughtErrorNamesStandardAndOtherExceptions) {
  const auto caught = [](auto thrower) -> std::string {
    try {
      thrower();
    } catch (...) {
      // CaughtError is called inside the handler while the exception is active; a non-standard
      // throw such as an int is expected to give "unknown error".
      return CaughtError();
    }
    return "nothing thrown";
  };
  EXPECT_EQ(caught([] { throw std::runtime_error("disk on fire"); }), "disk on fire");
  EXPECT_EQ(caught([] { throw std::bad_alloc(); }), std::bad_alloc().what());
  EXPECT_EQ(caught([] { throw 42; }), "unknown error");
}

// Worked cases: an absolute XDG_STATE_HOME is used as given, a relative one is ignored in favour
// of HOME/.local/state, an unset one behaves the same, and with HOME unset too the path is empty.
TEST(Log, FileFollowsTheStateDirectoryRules) {
  const ScopedVariable home("HOME", "/home/u");
  {
    const ScopedVariable state("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(LogFilePath(), "/var/state/plumesaver/plumesaver.log");
  }
  {
    const ScopedVariable state("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(LogFilePath(), "/home/u/.local/state/plumesaver/plumesaver.log");
  }
  const ScopedVariable state("XDG_STATE_HOME", nullptr);
  EXPECT_EQ(LogFilePath(), "/home/u/.local/state/plumesaver/plumesaver.log");
  // Declared after the unset state variable, so its destructor runs first and HOME is restored
  // before XDG_STATE_HOME.
  const ScopedVariable noHome("HOME", nullptr);
  EXPECT_EQ(LogFilePath(), "");
}

TEST(Log, WithStandardErrorNotATerminalLinesGoThereAndToTheFile) {
  // The death-test child's standard error is a pipe, as a daemon's log would be.
  const TempFolder dir;
  const ScopedVariable state("XDG_STATE_HOME", (dir / "state").c_str());
  // The child exits 0 only if its standard error is not a terminal, and its standard error must
  // contain the message; the file it wrote stays on disk for the parent to read.
  EXPECT_EXIT(
      {
        Log("track failed: /m/a.mp3: no sound");
        std::exit(StandardErrorIsTerminal() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "plumesaver: track failed: /m/a.mp3: no sound");
  const std::string file = dir.Read("state/plumesaver/plumesaver.log");
  EXPECT_TRUE(StampedLine(file, "track failed: /m/a.mp3: no sound\n"))
      << file;
}

TEST(Log, FileKeepsItsNewerHalfWhenOverTheLimit) {
  const TempFolder dir;
  const std::string path = dir / "deep/folder/test.log";  // folders made as needed
  // At about 35 bytes a line, 200 lines come to roughly 7000 bytes, so the 1000-byte limit is
  // crossed and trimming happens many times.
  constexpr size_t kLimit = 1000;
  constexpr int kLines = 200;
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(AppendBounded(path, "line " + std::to_string(i) + " of the saver's long night", kLimit));
    ASSERT_LE(std::filesystem::file_size(path), kLimit) << "after line " << i;
  }
  // What stays is whole lines, consecutive, ending with the newest, and not much less than half.
  std::ifstream in(path);
  std::vector<int> numbers;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 matches only at the start, so a line cut partway fails this prefix
    // check.
    ASSERT_EQ(line.rfind("line ", 0), 0u) << "a cut line: " << line;
    numbers.push_back(std::stoi(line.substr(5)));
  }
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), kLines - 1);
  for (size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
  // 1000 / 2 - 40 = 460 bytes; the 40 allows roughly one 35-byte line below half.
  EXPECT_GE(std::filesystem::file_size(path), kLimit / 2 - 40);
}

TEST(Log, LinesFromManyThreadsStayWhole) {
  const LogCapture log;
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) Log("picture skipped: thread ", std::to_string(t), " item ", std::to_string(i));
    });
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> messages = log.Messages();
  ASSERT_EQ(messages.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> seen(kThreads, 0);
  for (const std::string& m : messages) {
    int t = -1, item = -1, end = 0;
    // %n stores how many characters were consumed, so comparing it with the message length rejects
    // anything trailing the item number.
    ASSERT_EQ(std::sscanf(m.c_str(), "picture skipped: thread %d item %d%n", &t, &item, &end), 2) << m;
    ASSERT_TRUE(static_cast<size_t>(end) == m.size() && t >= 0 && t < kThreads) << m;
    // Each thread's items must appear 0 to 249 in order; a message that was lost, duplicated or
    // merged would break the count.
    EXPECT_EQ(item, seen[static_cast<size_t>(t)]++) << "thread " << t << " out of order";
  }
}

}  // namespace
}  // namespace plume
