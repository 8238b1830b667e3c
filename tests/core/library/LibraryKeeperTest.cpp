// The thread that keeps the index true while a show runs: its first walk, a picture added to
// a watched folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/library/LibraryKeeper.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

// Polls `done` for up to `seconds` (generous: the machine is shared).
template <typename Done>
bool Within(int seconds, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

TEST(LibraryKeeperTest, WalksAtOnceReadsTheFactsAndFollowsAWatchedFolder) {
  const fs::path root = fs::temp_directory_path() / ("plume-keeper-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::remove_all(root);
  fs::create_directories(root / "a" / "b");
  std::ofstream(root / "a" / "one.jpg") << "1";
  std::ofstream(root / "a" / "b" / "two.jpg") << "2";
  auto index = std::shared_ptr<LibraryIndex>(LibraryIndex::InMemory());
  TKeeperSettings settings;
  settings.Entries = {TPictureEntry{root.string(), true}};
  settings.LocalSeconds = 3600;  // only a watched change walks again within the test
  std::atomic<int> read{0};
  settings.ReadFacts = [&read](const std::string&) {
    ++read;
    return std::optional<TIndexedFacts>(TIndexedFacts{1, 2, 3, 1, std::nullopt, 4});
  };
  {
    LibraryKeeper keeper(index, settings);
    ASSERT_TRUE(Within(20, [&] { return keeper.Walked(); }));
    ASSERT_TRUE(Within(20, [&] { return keeper.Settled(); }));
    EXPECT_EQ(index->Status().Unread, 0);
    EXPECT_EQ(index->Status().Pictures, 2);
    EXPECT_EQ(read.load(), 2);

    std::ofstream(root / "a" / "b" / "three.jpg") << "3";
    EXPECT_TRUE(Within(20, [&] { return index->Status().Pictures == 3; })) << "a new picture in a watched folder";
  }
  // The keeper is gone: its thread no longer writes (nothing would tell if it did, but TSan).
  EXPECT_EQ(index->Status().Pictures, 3);
  fs::remove_all(root);
}

}  // namespace
}  // namespace plume
