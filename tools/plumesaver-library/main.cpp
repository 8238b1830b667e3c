// plumesaver-library SAVER COMMAND [--json]
//
// The photo library's index of a saver (SAVER: its program, or its settings file):
//   status   what the index holds: pictures, folders, metadata not read yet, shares that did
//            not answer, the last walk;
//   refresh  walks the saver's picture folders now, with a progress line on a terminal;
//   list     the pictures the saver's filters pick, one path a line.
// --json prints status and list as JSON instead.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/Version.h"
#include "core/library/LibraryIndex.h"
#include "core/library/LibraryWalker.h"
#include "core/saver/LibrarySource.h"
#include "core/settings/PictureFolders.h"
#include "core/settings/SaverSetting.h"
#include "platform/LogSink.h"
#include "tools/plumesaver-library/LibraryReport.h"

namespace {

using namespace plume;

constexpr const char* kUsage =
    "usage: plumesaver-library SAVER status|refresh|list [--json] [--full]\n"
    "       plumesaver-library --version\n";

int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Refresh(LibraryIndex& index, bool full) {
  TWalkOptions options;
  options.Full = full;
  options.Now = SecondsNow;
  const bool terminal = StandardErrorIsTerminal();
  if (terminal)
    options.Progress = [](int64_t folders, int64_t added) {
      std::fprintf(stderr, "\r%lld folders, %lld pictures added", static_cast<long long>(folders),
                   static_cast<long long>(added));
    };
  const TWalkCounts counts = WalkLibrary(index, LoadedPictureEntries(), options);
  if (terminal) std::fputc('\n', stderr);
  std::printf("%lld folders looked at (%lld listed), %lld pictures added, %lld changed, %lld removed, %lld folders did not answer\n",
              static_cast<long long>(counts.Folders), static_cast<long long>(counts.Listed),
              static_cast<long long>(counts.Added), static_cast<long long>(counts.Updated),
              static_cast<long long>(counts.Removed), static_cast<long long>(counts.Unreachable));
  return index.Damaged() ? 1 : 0;
}

int List(LibraryIndex& index, bool json) {
  bool first = true;
  if (json) Write("[");
  index.ForEachPicked(LibraryFilterOf(SaverSetting, SecondsNow()), [&](const std::string& path) {
    if (json) {
      Write(first ? "\n  " : ",\n  ");
      Write(JsonString(path));
    } else {
      Write(path);
      Write("\n");
    }
    first = false;
  });
  if (json) Write(first ? "]\n" : "\n]\n");
  return index.Damaged() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string saver, command;
  bool json = false, full = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (plume::IsVersionOption(arg)) {
      std::printf("%s\n", plume::VersionLine("plumesaver-library").c_str());
      return 0;
    }
    if (arg == "--json") {
      json = true;
    } else if (arg == "--full") {
      full = true;
    } else if (saver.empty()) {
      saver = arg;
    } else if (command.empty()) {
      command = arg;
    } else {
      saver.clear();
      break;
    }
  }
  if (saver.empty() || (command != "status" && command != "refresh" && command != "list")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::setlocale(LC_CTYPE, "");
  // The settings file names the saver as well as its program does (the program need not exist).
  constexpr std::string_view kSettingsExtension = ".002";
  if (saver.size() > kSettingsExtension.size() && saver.ends_with(kSettingsExtension))
    saver.resize(saver.size() - kSettingsExtension.size());
  // The folders are the index's to walk: the list's own walk would only repeat it.
  SetPictureListingInBackground(true);
  LoadSettingsAt(saver, DefaultSettingsSources());
  PictureListing::Cancel();
  if (!SaverSetting.AllPictureFolders)
    std::fprintf(stderr, "plumesaver-library: %s lists its pictures one by one (AllPictureFolders is off): its show keeps no index\n",
                 SettingsFileName.c_str());
  const std::string file = LibraryIndexFile(SettingsFileName);
  std::unique_ptr<LibraryIndex> index = file.empty() ? LibraryIndex::InMemory() : LibraryIndex::Open(file);
  if (!index) {
    std::fprintf(stderr, "plumesaver-library: no index can be opened\n");
    return 1;
  }
  if (command == "refresh") return Refresh(*index, full);
  if (command == "list") return List(*index, json);
  Write(FormatStatus(index->Status(), index->File(), json));
  return index->Damaged() ? 1 : 0;
}
