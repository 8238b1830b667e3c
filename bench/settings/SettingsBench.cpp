// Start-up loading costs: a typical settings file, a folder of many pictures, and a hostile
// file with a very long list section (which must stay fast, not merely finish).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <unordered_set>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/ContentList.h"
#include "core/settings/PictureFolders.h"
#include "core/settings/SaverSetting.h"

namespace {

using namespace plume;

class Folder {
 public:
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plume-settings-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root_ = tmpl + "/";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(root_ + relative).parent_path());
    std::ofstream(root_ + relative, std::ios::binary) << bytes;
    return root_ + relative;
  }
  const std::string& Path() const { return root_; }

 private:
  std::string root_;
};

SettingsSources NoRegistry(const std::string& root) {
  SettingsSources sources;
  sources.fallbackInstallDir = root + "none/";
  sources.lastResortInstallDir = root + "none/";
  return sources;
}

void BM_LoadTypicalSaver(benchmark::State& state) {
  Folder dir;
  std::string text = "[Set]\nImageInterval=5\nScrName=Bench\n[Caption]\nPosition=1\n[Transitions]\n";
  for (int k = 0; k < 384; k += 7) text += std::to_string(k) + "=" + std::to_string(k % 2) + "\n";
  text += "[Pictures]\n";
  for (int i = 0; i < 50; ++i) text += dir.Write("saver/p" + std::to_string(i) + ".jpg", "") + "=1\n";
  dir.Write("saver/Bench.002", text);
  for (auto _ : state) {
    LoadSettingsAt(dir.Path() + "saver/Bench.scr", NoRegistry(dir.Path()));
    benchmark::DoNotOptimize(SaverSetting.PictureList.size());
  }
}
BENCHMARK(BM_LoadTypicalSaver)->Unit(benchmark::kMillisecond);

void BM_ExpandPictureFolder(benchmark::State& state) {
  Folder dir;
  const int files = static_cast<int>(state.range(0));
  for (int i = 0; i < files; ++i) dir.Write("pics/IMG_" + std::to_string(files - i) + (i % 3 ? ".jpg" : ".GIF"), "");
  for (auto _ : state) {
    TStringList list;
    AddFolderPictures(dir.Path() + "pics/", list);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_ExpandPictureFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A picture tree as cameras and phones leave it: 10 year folders of 100 day folders, each
// with 100 pictures in assorted formats and cases beside a thumbnail cache, listed with
// AllPictureFolders (every format, subfolders too) while the disk cache is warm.
void BM_ListPictureTree(benchmark::State& state) {
  static Folder dir;  // made once: 100,000 files take a while to create
  static bool made = false;
  const char* kExtensions[] = {".jpg", ".JPG", ".jpeg", ".heic", ".png", ".webp", ".gif", ".tif", ".avif", ".bmp"};
  // Sorted by the user's locale, as the saver sorts (LANG decides).
  std::setlocale(LC_COLLATE, "");
  std::setlocale(LC_CTYPE, "");
  if (!made) {
    for (int year = 0; year < 10; ++year)
      for (int day = 0; day < 100; ++day) {
        const std::string folder = dir.Path() + "tree/" + std::to_string(2015 + year) + "/" + std::to_string(day) + "/";
        std::filesystem::create_directories(folder + "@eaDir");
        for (int i = 0; i < 100; ++i)
          std::ofstream(folder + "IMG_" + std::to_string(9999 - i) + kExtensions[i % 10]);
        std::ofstream(folder + "@eaDir/thumb.jpg");
      }
    made = true;
  }
  for (auto _ : state) {
    TStringList list;
    TListedPictures listed;
    AddPictureTree(dir.Path() + "tree/", list, listed);
    if (list.size() != 100000) state.SkipWithError("not every picture listed");
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_ListPictureTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HostileListSection(benchmark::State& state) {
  Folder dir;
  // A million one-letter keys: the name buffer admits a few thousand, and each must be
  // looked up without scanning the whole section.
  std::string text = "[Pictures]\n";
  text.reserve(5u << 20);
  for (int i = 0; i < 1000000; ++i) text += "a=1\n";
  dir.Write("saver/Bench.002", text);
  for (auto _ : state) {
    LoadSettingsAt(dir.Path() + "saver/Bench.scr", NoRegistry(dir.Path()));
    benchmark::DoNotOptimize(SaverSetting.PictureList.size());
  }
}
BENCHMARK(BM_HostileListSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
