// The photo library's index over folder trees the tests write: the walk, the fair shuffle's
// round under additions, removals and restarts, the filters, and damaged index files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/library/FolderPattern.h"
#include "core/library/LibraryIndex.h"
#include "core/library/LibraryWalker.h"
#include "platform/Random.h"
#include "tests/core/log/LogCapture.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("plume-library-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "photos");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Photos() const { return (root_ / "photos").string(); }
  std::string IndexFile() const { return (root_ / "index.sqlite").string(); }
  void Touch(const std::string& relative) {
    const fs::path path = root_ / "photos" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << relative;
  }
  std::vector<TPictureEntry> Entries() const { return {TPictureEntry{Photos(), true}}; }
  TWalkCounts Walk(LibraryIndex& index, bool full = false) {
    TWalkOptions options;
    options.Full = full;
    options.Now = [this] { return now_; };
    return WalkLibrary(index, Entries(), options);
  }
  // Every picture the index holds, by path.
  static std::set<std::string> AllPaths(LibraryIndex& index) {
    std::set<std::string> paths;
    index.ForEachPicked({}, [&](const std::string& p) { paths.insert(p); });
    return paths;
  }

  fs::path root_;
  int64_t now_ = 1000;
};

TEST_F(LibraryTest, AWalkIndexesPicturesAndAnUnchangedTreeCostsNoListing) {
  Touch("a.jpg");
  Touch("B.PNG");
  Touch("notes.txt");
  Touch(".hidden.jpg");
  Touch("2024/c.jpg");
  Touch(".thumbnails/t.jpg");
  Touch("2024/deep/d.gif");
  // Names a query must never read as SQL, and (where names are bytes) ones that are not UTF-8.
  std::vector<std::string> odd{"it's; DROP TABLE picture.jpg"};
#ifndef _WIN32
  odd.insert(odd.end(), {"\"quoted\".jpg", "line\nbreak.jpg", "bad-\xff\xfe-utf8.jpg"});
#endif
  for (const std::string& name : odd) Touch(name);
  auto index = LibraryIndex::InMemory();
  const TWalkCounts first = Walk(*index);
  const std::string p = FolderKey(Photos());
  std::set<std::string> expected{p + "a.jpg", p + "B.PNG", p + "2024/c.jpg", p + "2024/deep/d.gif"};
  for (const std::string& name : odd) expected.insert(p + name);
  EXPECT_EQ(first.Added, static_cast<int64_t>(expected.size()));
  EXPECT_EQ(AllPaths(*index), expected);

  const TWalkCounts again = Walk(*index);
  EXPECT_EQ(again.Listed, 0) << "every folder unchanged: one status call each, no listing";
  EXPECT_EQ(again.Folders, 3);
  EXPECT_EQ(again.Added + again.Updated + again.Removed, 0);

  // A new picture, a removed folder, a file changed in place (noticed by a full walk only).
  Touch("2024/e.jpg");
  fs::remove_all(root_ / "photos" / "2024" / "deep");
  std::ofstream(root_ / "photos" / "a.jpg", std::ios::app) << "a rating written in place";
  const TWalkCounts changed = Walk(*index);
  EXPECT_EQ(changed.Added, 1);
  EXPECT_EQ(changed.Listed, 1) << "only the folder whose entries changed is listed";
  EXPECT_EQ(AllPaths(*index).count(p + "2024/deep/d.gif"), 0u);
  EXPECT_EQ(changed.Updated, 0);
  EXPECT_EQ(Walk(*index, /*full=*/true).Updated, 1);
  EXPECT_EQ(index->Status().Folders, 2);
}

TEST_F(LibraryTest, LoopsAndDepthEndTheWalkAndAGoneShareKeepsItsPicturesUnshown) {
  Touch("a.jpg");
#ifndef _WIN32  // links that loop are a POSIX walk's trouble; the Windows listing leaves them out
  fs::create_directory_symlink(root_ / "photos", root_ / "photos" / "loop");
#endif
  std::string deep;
  for (int level = 0; level < kDeepestPictureFolder + 5; ++level) deep += "d/";
  Touch(deep + "too-deep.jpg");
  Touch("d/shallow.jpg");
  auto index = LibraryIndex::InMemory();
  Walk(*index);
  const std::string p = FolderKey(Photos());
  EXPECT_EQ(AllPaths(*index), (std::set<std::string>{p + "a.jpg", p + "d/shallow.jpg"}));

  // The whole top folder goes away, as a share that stops answering does.
  fs::rename(root_ / "photos", root_ / "away");
  const TWalkCounts gone = Walk(*index);
  EXPECT_EQ(gone.Unreachable, 1);
  EXPECT_EQ(index->Status().Pictures, 2) << "a share that does not answer keeps its pictures";
  EXPECT_EQ(index->Status().Unreachable, std::vector<std::string>{p});
  EXPECT_FALSE(index->Draw({}, {}, 7)) << "but they are not shown until it answers again";
  fs::rename(root_ / "away", root_ / "photos");
  Walk(*index);
  EXPECT_TRUE(index->Draw({}, {}, 7));
}

// A folder named twice among the entries, or a top folder inside another, is walked once and
// keeps its pictures walk after walk (it is no link loop to forget).
TEST_F(LibraryTest, AFolderNamedTwiceOrInsideAnotherKeepsItsPictures) {
  Touch("a.jpg");
  Touch("inner/b.jpg");
  const std::string p = FolderKey(Photos());
  const std::vector<TPictureEntry> entries{{Photos(), true}, {Photos() + "/inner", true}, {Photos(), true}};
  auto index = LibraryIndex::InMemory();
  TWalkOptions options;
  options.Now = [this] { return now_; };
  for (bool full : {false, false, true}) {
    options.Full = full;
    WalkLibrary(*index, entries, options);
    EXPECT_EQ(AllPaths(*index), (std::set<std::string>{p + "a.jpg", p + "inner/b.jpg"})) << "full " << full;
  }
}

// Trees no walk should trip on: 10,000 folders deep (the walk stops at its depth), and
// 200,000 files in one folder.
TEST_F(LibraryTest, AVeryDeepTreeAndAVeryFullFolderAreWalked) {
  Touch("top.jpg");
#ifndef _WIN32  // deeper than the longest path: made and removed one level at a time
  fs::current_path(root_ / "photos");
  for (int level = 0; level < 10000; ++level) {
    fs::create_directory("d");
    fs::current_path("d");
  }
  std::ofstream("bottom.jpg") << "x";
  fs::current_path(fs::temp_directory_path());
  auto index = LibraryIndex::InMemory();
  const TWalkCounts deep = Walk(*index);
  EXPECT_EQ(deep.Added, 1) << "only the picture above the depth limit";
  EXPECT_EQ(deep.Folders, kDeepestPictureFolder + 1) << "the top and one folder a level";
  ASSERT_EQ(std::system(("rm -rf '" + (root_ / "photos" / "d").string() + "'").c_str()), 0);
#endif
#ifdef _WIN32
  constexpr int kFiles = 20000;  // Wine's file calls are slow to make them with
#else
  constexpr int kFiles = 200000;
#endif
  fs::create_directories(root_ / "photos" / "full");
  for (int n = 0; n < kFiles; ++n) std::ofstream(root_ / "photos" / "full" / ("p" + std::to_string(n) + ".jpg"));
  auto full = LibraryIndex::InMemory();
  EXPECT_EQ(Walk(*full).Added, kFiles + 1);
  EXPECT_EQ(Walk(*full).Listed, 0);
  EXPECT_EQ(full->Status().Pictures, kFiles + 1);
}

// Each picture once per round, by a walk of 1,000 pictures changed between restarts of the
// show: 10 added and 10 removed each time, the index reopened from its file.
TEST_F(LibraryTest, EveryKeptPictureOncePerRoundAcrossChangesAndRestarts) {
  int next = 0;
  auto name = [](int n) { return "f" + std::to_string(n / 100) + "/p" + std::to_string(n) + ".jpg"; };
  for (; next < 1000; ++next) Touch(name(next));
  const std::string p = FolderKey(Photos());
  Random rng(5);
  std::map<std::string, int> shown;  // this round's pictures and how often each came
  std::set<std::string> present;
  for (int n = 0; n < next; ++n) present.insert(p + name(n));
  int removedFrom = 0;
  int rounds = 0;
  for (int restart = 0; restart < 6; ++restart) {
    auto index = LibraryIndex::Open(IndexFile());
    ASSERT_TRUE(index);
    Walk(*index);
    // A stretch of the show: 300 pictures, whatever round they fall in.
    for (int step = 0; step < 300; ++step) {
      const int64_t roundBefore = index->Value("round").value_or(1);
      const std::optional<TDrawnPicture> drawn = index->Draw({}, {}, rng.NextU64());
      ASSERT_TRUE(drawn);
      if (index->Value("round").value_or(1) != roundBefore) {
        // A round ended: every picture present all through it was shown exactly once.
        for (const std::string& path : present) EXPECT_EQ(shown.count(path), 1u) << path << " in round " << roundBefore;
        shown.clear();
        ++rounds;
      }
      ASSERT_TRUE(present.count(drawn->Path)) << drawn->Path << " is not in the library";
      EXPECT_EQ(++shown[drawn->Path], 1) << drawn->Path << " twice in one round";
    }
    // Between runs: ten new pictures, ten removed.
    for (int k = 0; k < 10; ++k, ++next) Touch(name(next));
    for (int k = 0; k < 10; ++k, ++removedFrom) {
      fs::remove(root_ / "photos" / name(removedFrom));
      present.erase(p + name(removedFrom));
      shown.erase(p + name(removedFrom));
    }
    for (int n = next - 10; n < next; ++n) present.insert(p + name(n));
    now_ += 100;
  }
  EXPECT_GE(rounds, 1);
}

TEST_F(LibraryTest, TwoProcessesSharingTheIndexShareTheRound) {
  for (int n = 0; n < 40; ++n) Touch("p" + std::to_string(n) + ".jpg");
  auto first = LibraryIndex::Open(IndexFile());
  Walk(*first);
  auto second = LibraryIndex::Open(IndexFile());
  Random rng(9);
  std::set<std::string> seen;
  for (int n = 0; n < 40; ++n) {
    LibraryIndex& by = n % 2 ? *first : *second;
    const std::optional<TDrawnPicture> drawn = by.Draw({}, {}, rng.NextU64());
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(seen.insert(drawn->Path).second) << drawn->Path << " drawn by both";
  }
}

TEST_F(LibraryTest, OnScreenPicturesComeLastAndNewOnesFirstWhenAsked) {
  Touch("a.jpg");
  Touch("b.jpg");
  auto index = LibraryIndex::InMemory();
  Walk(*index);
  const std::optional<TDrawnPicture> a = index->Draw({}, {}, 1);
  const std::optional<TDrawnPicture> b = index->Draw({}, {}, 1);
  ASSERT_TRUE(a && b);
  // A new round begins away from what is on screen.
  EXPECT_NE(index->Draw({}, {b->Id}, 3)->Id, b->Id);
  now_ = 5000;
  Touch("new/c.jpg");
  Walk(*index);
  EXPECT_EQ(index->Draw({}, {}, 0, /*addedAfter=*/4000)->Path, FolderKey(Photos()) + "new/c.jpg");
}

TEST_F(LibraryTest, FiltersPickByTheFactsAndFolderNames) {
  Touch("2019/keep.jpg");        // 4 stars, 2019-06-15
  Touch("2019/low.jpg");         // 1 star
  Touch("2020/Private/x.jpg");   // 5 stars, in an excluded folder
  Touch("2021/unread.jpg");      // facts never read
  Touch("2026/today.jpg");       // this year's: never "on this day"
  auto index = LibraryIndex::InMemory();
  Walk(*index);
  const std::string p = FolderKey(Photos());
  auto day = [](int y, int m, int d) {
    return static_cast<TTakenSeconds>(
               std::chrono::sys_days(std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m),
                                                                  std::chrono::day(d)))
                   .time_since_epoch()
                   .count()) *
           86400;
  };
  std::map<std::string, TIndexedFacts> facts{
      {"2019/keep.jpg", {1, 10, 10, 1, day(2019, 6, 15) + 3600, 4}},
      {"2019/low.jpg", {1, 10, 10, 1, day(2019, 1, 2), 1}},
      {"2020/Private/x.jpg", {1, 10, 10, 1, day(2020, 6, 20), 5}},
      {"2026/today.jpg", {1, 10, 10, 1, day(2026, 6, 15), 3}},
  };
  std::vector<std::pair<int64_t, std::optional<TIndexedFacts>>> read;
  for (const TDrawnPicture& unread : index->Unread(100)) {
    const std::string relative = unread.Path.substr(p.size());
    if (facts.count(relative)) read.emplace_back(unread.Id, facts[relative]);
  }
  index->SetFacts(read);
  EXPECT_EQ(index->Status().Unread, 1);

  auto picked = [&](const TLibraryFilter& filter) {
    std::set<std::string> names;
    index->ForEachPicked(filter, [&](const std::string& path) { names.insert(path.substr(p.size())); });
    return names;
  };
  TLibraryFilter rated;
  rated.MinRating = 3;
  TLibraryFilter dated;
  dated.TakenFrom = day(2019, 6, 1);
  dated.TakenBefore = day(2020, 1, 1);
  TLibraryFilter onThisDay;
  onThisDay.OnThisDay = 7;
  onThisDay.Today = day(2026, 6, 15);
  TLibraryFilter excluded;
  excluded.ExcludeFolders = SplitFolderPatterns(" priv* ; ;other");
  const struct {
    const char* what;
    TLibraryFilter filter;
    std::set<std::string> expected;
  } cases[] = {
      {"no filter", {}, {"2019/keep.jpg", "2019/low.jpg", "2020/Private/x.jpg", "2021/unread.jpg", "2026/today.jpg"}},
      {"at least 3 stars", rated, {"2019/keep.jpg", "2020/Private/x.jpg", "2026/today.jpg"}},
      {"taken in the second half of 2019", dated, {"2019/keep.jpg"}},
      {"within a week of 15 June, earlier years", onThisDay, {"2019/keep.jpg", "2020/Private/x.jpg"}},
      {"folders named priv* left out", excluded, {"2019/keep.jpg", "2019/low.jpg", "2021/unread.jpg", "2026/today.jpg"}},
  };
  for (const auto& c : cases) EXPECT_EQ(picked(c.filter), c.expected) << c.what;
  EXPECT_EQ(index->CountPicked(rated), 3);
  EXPECT_EQ(index->Draw(dated, {}, 99)->Path, p + "2019/keep.jpg");
}

TEST(FolderPatternTest, StarsMatchAnyRunAndLettersIgnoreCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Private", "private", true}, {"Private", "priv*", true}, {"Private", "*vat*", true},
      {"Private", "*e", true},      {"Private", "p*x", false},  {"Private", "Privat", false},
      {"a", "*", true},             {"", "*", true},            {"abcabd", "*abd", true},
      {"abc", "a**c", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderNameMatches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  EXPECT_TRUE(FolderNamesMatch("2020/Private/trip/", {"trip"}));
  EXPECT_FALSE(FolderNamesMatch("2020/Private/trip/", {"2021"}));
}

// What a damaged, foreign or unwritable index file gives: a working index, made anew (or in
// memory), never a crash, and the show's pictures come back with the next walk.
TEST_F(LibraryTest, ABadIndexFileIsMadeAnew) {
  Touch("a.jpg");
  auto goodIndex = [&] {
    auto index = LibraryIndex::Open(IndexFile());
    Walk(*index);
    index->Draw({}, {}, 1);
  };
  const struct {
    const char* what;
    std::function<void()> spoil;
    TIndexTrouble trouble;
  } cases[] = {
      {"garbage", [&] { std::ofstream(IndexFile(), std::ios::binary) << std::string(5000, '\x5a'); }, TIndexTrouble::Damaged},
      {"truncated",
       [&] {
         goodIndex();
         fs::resize_file(IndexFile(), 1500);
       },
       TIndexTrouble::Damaged},
      {"another schema",
       [&] {
         goodIndex();
         sqlite3* db = nullptr;
         sqlite3_open(IndexFile().c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       TIndexTrouble::OtherSchema},
      {"empty", [&] { std::ofstream(IndexFile()) << ""; }, TIndexTrouble::None},
  };
  for (const auto& c : cases) {
    fs::remove(IndexFile());
    fs::remove(IndexFile() + "-wal");
    fs::remove(IndexFile() + "-shm");
    c.spoil();
    TIndexTrouble trouble = TIndexTrouble::None;
    auto index = LibraryIndex::Open(IndexFile(), &trouble);
    ASSERT_TRUE(index) << c.what;
    if (c.trouble != TIndexTrouble::None) {
      EXPECT_EQ(trouble, c.trouble) << c.what;
    }
    Walk(*index);
    EXPECT_FALSE(index->Damaged()) << c.what;
    EXPECT_TRUE(index->Draw({}, {}, 3)) << c.what;
  }
  // A folder where nothing can be written: the index lives in memory.
  TIndexTrouble trouble = TIndexTrouble::None;
  auto inMemory = LibraryIndex::Open((root_ / "photos" / "a.jpg" / "index.sqlite").string(), &trouble);
  ASSERT_TRUE(inMemory);
  EXPECT_EQ(trouble, TIndexTrouble::NoFile);
  Walk(*inMemory);
  EXPECT_TRUE(inMemory->Draw({}, {}, 3));
  // A cache folder not made yet (a new account): made, and the index kept in its file.
  const std::string fresh = (root_ / "cache" / "plumesaver" / "index.sqlite").string();
  auto kept = LibraryIndex::Open(fresh, &trouble);
  ASSERT_TRUE(kept);
  EXPECT_EQ(trouble, TIndexTrouble::None);
  EXPECT_EQ(kept->File(), fresh);
  EXPECT_TRUE(fs::exists(fresh));
}

// An index whose disk fills up, or is made read-only, while the show runs goes on in memory
// with what it held: no picture is lost from the show, and a line says why.
TEST_F(LibraryTest, AnIndexWhoseDiskFillsOrTurnsReadOnlyGoesOnInMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "a small disk of its own is mounted on Linux only";
#else
  const std::string disk = (root_ / "small").string();
  fs::create_directories(disk);
  if (std::system(("mount -t tmpfs -o size=1m tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small disk here (not root)";
  struct Unmount {
    std::string dir;
    ~Unmount() { static_cast<void>(std::system(("umount -l '" + dir + "'").c_str())); }
  } unmount{disk};
  std::set<std::string> all;
  const std::string p = FolderKey(Photos());
  const std::string longName(60, 'n');
  for (int n = 0; n < 6000; ++n) {
    const std::string name = "f" + std::to_string(n / 600) + "/" + longName + std::to_string(n) + ".jpg";
    Touch(name);
    all.insert(p + name);
  }
  test::LogCapture log;
  auto index = LibraryIndex::Open(disk + "/index.sqlite");
  ASSERT_TRUE(index);
  Walk(*index);
  EXPECT_EQ(AllPaths(*index), all) << "the disk filled during the walk";
  EXPECT_TRUE(index->Draw({}, {}, 1));
  const std::vector<std::string> said = log.Messages();
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& m) { return m.find("cannot be written") != std::string::npos; }))
      << ::testing::PrintToString(said);

  // A disk that fills up under an index that fitted.
  index.reset();
  for (const char* f : {"/index.sqlite", "/index.sqlite-wal", "/index.sqlite-shm"}) fs::remove(disk + f);
  fs::remove_all(root_ / "photos");
  all.clear();
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    Touch(name);
    all.insert(p + name);
  }
  index = LibraryIndex::Open(disk + "/index.sqlite");
  Walk(*index);
  const std::optional<TDrawnPicture> first = index->Draw({}, {}, 1);
  ASSERT_TRUE(first) << ::testing::PrintToString(log.Messages());
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  Touch("d.jpg");
  all.insert(p + "d.jpg");
  ++now_;
  Walk(*index);
  EXPECT_EQ(AllPaths(*index), all);
  // The round went along: the picture drawn before comes again only after the other three.
  std::set<std::string> round;
  for (int n = 0; n < 3; ++n) round.insert(index->Draw({}, {}, 10 + n)->Path);
  EXPECT_EQ(round.count(first->Path), 0u);

  // A read-only disk (the index left as the full disk had it): what the file holds goes on in
  // memory, and the walk brings the rest.
  index.reset();
  fs::remove(disk + "/filler");
  ASSERT_EQ(std::system(("mount -o remount,ro '" + disk + "'").c_str()), 0);
  index = LibraryIndex::Open(disk + "/index.sqlite");
  ASSERT_TRUE(index);
  Walk(*index);
  EXPECT_EQ(AllPaths(*index), all);
  EXPECT_TRUE(index->Draw({}, {}, 1));
#endif
}

}  // namespace
}  // namespace plume
