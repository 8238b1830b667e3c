// The photo library at scale, measured from outside the saver: a tree of N pictures (hard
// links to a hundred copies of one small JPEG, so that a million files cost a hundred files'
// bytes and every file shows), in N / 100 folders of 100, two levels deep.
//   library_bench WORK_DIR [COUNT] [STARTS]
// Prints one line per figure with its goal beside it:
//   - the walk: `plumesaver-library SAVER refresh` from an empty index against `find` over
//     the same tree, then the refresh of the unchanged index against that first walk;
//   - the index file's bytes per picture;
//   - the start to the first picture on a private X server, with an index and without one,
//     against the same saver over a folder of 3 pictures;
//   - the saver's resident memory a few seconds into the show, against the 3-picture saver;
//   - beside a share whose reads hang (FUSE; skipped where it cannot be mounted): the first
//     picture against the 3-picture saver, and the end of the show while the reads hang.
// Everything it makes lives in WORK_DIR (its caller removes it); the page cache is warmed
// before anything is timed.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/library/LibraryIndex.h"
#include "tests/core/saver/e2e/TestBed.h"

namespace plume::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 1920, kH = 1080;
constexpr Rgb kColour = 0xC08040;
constexpr int kPerFolder = 100;
constexpr int kFoldersPerGroup = 100;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The processor time (user and system) of the waited-for children so far, in seconds.
double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a shell command; the wall time it took, or a negative number when it failed. `cpu`
// takes its processor time (the shared machine's load stretches the wall time).
double Timed(const std::string& command, double* cpu = nullptr) {
  const double cpuBefore = ChildrenCpu();
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = SecondsSince(start);
  if (cpu) *cpu = ChildrenCpu() - cpuBefore;
  return status == 0 ? seconds : -1;
}

void Line(const char* what, const std::string& figure, const std::string& goal, bool met) {
  std::printf("%-34s %-46s goal %-24s %s\n", what, figure.c_str(), goal.c_str(), met ? "met" : "MISSED");
  std::fflush(stdout);
}

// The tree: the hundred source files, then each folder a set of hard links to them (a file
// system allows some tens of thousands of links per file).
bool MakeTree(const std::string& tree, const std::string& jpeg, int64_t count) {
  const std::string sources = tree + "/.sources";
  fs::create_directories(sources);
  for (int i = 0; i < kPerFolder; ++i) fs::copy_file(jpeg, sources + "/" + std::to_string(i) + ".jpg");
  std::error_code ec;
  char name[64];
  for (int64_t folder = 0; folder * kPerFolder < count; ++folder) {
    std::snprintf(name, sizeof name, "/%04lld/%06lld/", static_cast<long long>(folder / kFoldersPerGroup),
                  static_cast<long long>(folder));
    const std::string dir = tree + name;
    fs::create_directories(dir);
    for (int i = 0; i < kPerFolder && folder * kPerFolder + i < count; ++i) {
      std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
      fs::create_hard_link(sources + "/" + std::to_string(i) + ".jpg", dir + name, ec);
      if (ec) return false;
    }
  }
  // The sources sit in a hidden folder, which the walk leaves out.
  return true;
}

// A saver over one folder, shown shuffled from the library's index.
struct LibrarySaver {
  explicit LibrarySaver(const std::string& pictures) {
    folder.WriteSettings({{"Set",
                           {{"ImageInterval", "60"},
                            {"EffectSpeed2", "1"},
                            {"PlayMusic", "0"},
                            {"AllPictureFolders", "1"},
                            {"RandomImage", "1"}}}},
                         {pictures + "/"});  // a folder entry ends in the separator
  }
  std::string IndexFile() const { return LibraryIndexFile(folder.SettingsFile()); }
  void DeleteIndex() const {
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(IndexFile() + end);
  }
  double Refresh(double* cpu = nullptr) const {
    return Timed(Quoted(std::string(PLUME_BIN_DIR) + "/plumesaver-library") + " " + Quoted(folder.SettingsFile()) +
                     " refresh >/dev/null",
                 cpu);
  }
  // As a show finds the index on most days: the day's walk that lists every folder done.
  void MarkWholeWalkDone() const {
    if (std::unique_ptr<LibraryIndex> index = LibraryIndex::Open(IndexFile()))
      index->SetValue("last_full_walk", std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
  }
  SaverFolder folder;
};

bool ShowsPicture(XServer& x) {
  const Rgb c = x.Pixel(kW / 2, kH / 2);
  return std::abs(static_cast<int>(c >> 16) - 0xC0) < 24 && std::abs(static_cast<int>((c >> 8) & 0xFF) - 0x80) < 24;
}

// VmRSS and VmHWM of a process, in kB.
std::pair<int64_t, int64_t> Memory(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  int64_t rss = 0, hwm = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmRSS:")) rss = std::atoll(line.c_str() + 6);
    if (line.starts_with("VmHWM:")) hwm = std::atoll(line.c_str() + 6);
  }
  return {rss, hwm};
}

// One start: the seconds to the picture on screen (negative when it never came); `after`
// runs while the show is on.
double Start(XServer& x, const LibrarySaver& saver, const std::function<void(pid_t)>& after = {}) {
  WaitUntil([&] { return (x.Pixel(kW / 2, kH / 2) & 0xFFFFFF) == 0; }, milliseconds(5000));
  const auto start = Clock::now();
  SaverProcess process(saver.folder, x, {"/s"});
  if (!WaitUntil([&] { return ShowsPicture(x); }, milliseconds(20000))) return -1;
  const double seconds = SecondsSince(start);
  if (after) after(process.Pid());
  return seconds;
}

struct StartTimes {
  std::vector<double> small, big;
};

// Starts the two savers in turns, so that the machine's moods fall on both alike.
StartTimes StartInTurns(XServer& x, const LibrarySaver& small, const LibrarySaver& big, int starts, bool noIndex) {
  StartTimes times;
  for (int i = 0; i < starts; ++i) {
    for (const LibrarySaver* saver : {&small, &big}) {
      if (noIndex) saver->DeleteIndex();
      const double t = Start(x, *saver);
      if (t < 0) {
        std::fprintf(stderr, "library_bench: the picture never appeared\n");
        std::exit(1);
      }
      (saver == &small ? times.small : times.big).push_back(t);
    }
  }
  return times;
}

void StartLines(const char* what, const StartTimes& t, double goal) {
  const double small = Median(t.small) * 1000, big = Median(t.big) * 1000;
  char figure[96];
  std::snprintf(figure, sizeof figure, "%.0f ms vs %.0f ms: %.2fx", big, small, big / small);
  char limit[32];
  std::snprintf(limit, sizeof limit, "<= %.1fx", goal);
  Line(what, figure, limit, big <= goal * small);
}

// The walk against find, and the refresh of an unchanged index against the walk.
void WalkLines(const LibrarySaver& big, const std::string& tree, int64_t count, int runs) {
  const std::string find = "find " + Quoted(tree) + " -type f -printf '%s %T@\\n' >/dev/null";
  Timed(find);  // the page cache, warm
  std::vector<double> finds, walks, refreshes, findCpu(static_cast<size_t>(runs)), walkCpu(static_cast<size_t>(runs));
  for (size_t i = 0; i < static_cast<size_t>(runs); ++i) {
    big.DeleteIndex();
    finds.push_back(Timed(find, &findCpu[i]));
    walks.push_back(big.Refresh(&walkCpu[i]));
  }
  for (int i = 0; i < runs; ++i) refreshes.push_back(big.Refresh());
  const double f = Median(finds), w = Median(walks), r = Median(refreshes);
  char figure[96];
  std::snprintf(figure, sizeof figure, "%.2f s vs find %.2f s: %.2fx (cpu %.2fx)", w, f, w / f,
                Median(walkCpu) / Median(findCpu));
  Line("walk from an empty index", figure, "<= 1.5x find", w > 0 && w <= 1.5 * f);
  std::snprintf(figure, sizeof figure, "%.3f s vs walk %.2f s: %.3fx", r, w, r / w);
  Line("refresh of the unchanged index", figure, "<= 0.1x the walk", r > 0 && r <= 0.1 * w);
  std::error_code ec;
  const std::string file = big.IndexFile();
  double bytes = 0;
  for (const std::string& part : {file, file + "-wal"})
    if (fs::exists(part)) bytes += static_cast<double>(fs::file_size(part, ec));
  std::snprintf(figure, sizeof figure, "%.0f bytes (%.1f MB in all)", bytes / static_cast<double>(count), bytes / 1e6);
  Line("index file per picture", figure, "<= 250 bytes", bytes <= 250.0 * static_cast<double>(count));
}

void MemoryLines(XServer& x, const LibrarySaver& small, const LibrarySaver& big, int starts) {
  std::vector<double> rss[2], hwm[2];
  for (int i = 0; i < starts; ++i) {
    for (int which = 0; which < 2; ++which) {
      Start(x, which ? big : small, [&](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const auto [r, h] = Memory(pid);
        rss[which].push_back(static_cast<double>(r) / 1024);
        hwm[which].push_back(static_cast<double>(h) / 1024);
      });
    }
  }
  const double r0 = Median(rss[0]), r1 = Median(rss[1]), h0 = Median(hwm[0]), h1 = Median(hwm[1]);
  char figure[96];
  std::snprintf(figure, sizeof figure, "%.1f MB vs %.1f MB: +%.1f MB", r1, r0, r1 - r0);
  Line("saver VmRSS 3 s into the show", figure, "<= +48 MB", r1 - r0 <= 48);
  std::snprintf(figure, sizeof figure, "%.1f MB vs %.1f MB: +%.1f MB", h1, h0, h1 - h0);
  Line("saver VmHWM 3 s into the show", figure, "<= +48 MB", h1 - h0 <= 48);
}

// Whether process `pid` (a child not reaped yet) has ended.
bool Ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return true;
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// A share whose reads hang for a minute beside a local folder of 3 pictures: the first picture
// against the 3-picture saver's, and the end of the show (a key) while the reads still hang.
void StallLines(XServer& x, const LibrarySaver& small, const std::string& work, const std::string& jpeg, int starts) {
  const std::string files = work + "/stall-files", tree = work + "/stalled";
  fs::create_directories(files);
  fs::create_directories(tree + "/local");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs::copy_file(jpeg, tree + "/local/" + name);
  for (const char* name : {"stall-a.jpg", "stall-b.jpg", "stall-c.jpg"}) fs::copy_file(jpeg, files + "/" + name);
  StallingShare share(files, tree + "/share");
  if (!share.Ok()) {
    std::printf("%-34s skipped: %s\n", "a share whose reads hang", share.Why().c_str());
    return;
  }
  const LibrarySaver stalled(tree);
  stalled.Refresh();
  stalled.MarkWholeWalkDone();
  StartTimes times;
  std::vector<double> exits;
  for (int i = 0; i < starts; ++i) {
    times.small.push_back(Start(x, small));
    times.big.push_back(Start(x, stalled, [&](pid_t pid) {
      const auto asked = Clock::now();
      x.Tool({"xdotool", "key", "a"});
      WaitUntil([&] { return Ended(pid); }, milliseconds(10000));
      exits.push_back(SecondsSince(asked));
    }));
  }
  if (std::any_of(times.big.begin(), times.big.end(), [](double t) { return t < 0; })) {
    Line("first picture, a share hangs", "never came", "<= 1.3x", false);
    return;
  }
  StartLines("first picture, a share hangs", times, 1.3);
  char figure[96];
  std::snprintf(figure, sizeof figure, "%.0f ms (slowest %.0f ms)", Median(exits) * 1000,
                *std::max_element(exits.begin(), exits.end()) * 1000);
  Line("exit while reads hang", figure, "<= 500 ms", Median(exits) <= 0.5);
}

int Run(const std::string& work, int64_t count, int starts) {
  if (SaverRuntime().empty() || !ToolsPresent()) {
    std::fprintf(stderr, "library_bench: the saver or Xvfb is missing\n");
    return 77;
  }
  // The indexes live in the work folder, as the saver and the tool find them.
  setenv("XDG_CACHE_HOME", (work + "/cache").c_str(), 1);
  const std::string bmp = work + "/picture.bmp", jpeg = work + "/picture.jpg";
  WriteSolidBmp(bmp, 192, 108, kColour);
  if (std::system(("convert " + Quoted(bmp) + " -quality 90 " + Quoted(jpeg)).c_str()) != 0) {
    std::fprintf(stderr, "library_bench: ImageMagick convert is missing\n");
    return 77;
  }
  const std::string tree = work + "/library", three = work + "/three";
  fs::create_directories(three);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs::copy_file(jpeg, three + "/" + name);
  std::fprintf(stderr, "library_bench: making %lld pictures in %s\n", static_cast<long long>(count), tree.c_str());
  if (!MakeTree(tree, jpeg, count)) {
    std::fprintf(stderr, "library_bench: the tree could not be made\n");
    return 1;
  }
  const LibrarySaver small(three), big(tree);
  std::printf("%lld pictures in %lld folders\n", static_cast<long long>(count),
              static_cast<long long>((count + kPerFolder - 1) / kPerFolder));
  WalkLines(big, tree, count, 3);
  small.Refresh();
  small.MarkWholeWalkDone();
  big.MarkWholeWalkDone();
  XServer x(kW, kH);
  Start(x, small);  // the saver's own files, warm
  StartLines("first picture, index present", StartInTurns(x, small, big, starts, false), 1.2);
  MemoryLines(x, small, big, 3);
  StartLines("first picture, no index", StartInTurns(x, small, big, starts, true), 1.5);
  StallLines(x, small, work, jpeg, starts);
  return 0;
}

}  // namespace
}  // namespace plume::e2e

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: library_bench WORK_DIR [COUNT] [STARTS]\n");
    return 2;
  }
  const int64_t count = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const int starts = argc > 3 ? std::atoi(argv[3]) : 8;
  if (count < 1 || starts < 1) return 2;
  return plume::e2e::Run(argv[1], count, starts);
}
