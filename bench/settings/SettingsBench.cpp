// Start-up loading costs: a typical settings file, a folder of many pictures, and a hostile
// file with a very long list section (which must stay fast, not merely finish).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/ContentList.h"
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
