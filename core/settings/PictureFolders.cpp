#include "core/settings/PictureFolders.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>
#include <utility>

#include "core/settings/CaseFold.h"
#include "platform/FileSystem.h"

namespace plume {
namespace {

// Lower case, dot included: what the loader decodes itself or hands to the shell's reader.
constexpr std::array<std::string_view, 20> kPictureExtensions{
    ".jpg", ".jpeg", ".gif", ".bmp", ".png", ".tif", ".tiff", ".webp", ".heic", ".heif",
    ".avif", ".ico", ".cur", ".tga", ".pbm", ".pgm", ".ppm", ".wbmp", ".xbm", ".xpm"};

// Folders that hold copies, thumbnails or deleted files rather than pictures: Synology's
// "@eaDir", QNAP's "@Recycle" and ".@__thumb", "#recycle" and "#snapshot" of NAS shares,
// Windows' recycle bin and volume information, and any hidden (dot) folder such as
// ".thumbnails", ".Trash-1000" or ".AppleDouble".
constexpr std::array<std::string_view, 7> kSkippedFolders{
    "@eadir", "@recycle", "#recycle", "#snapshot", "$recycle.bin", "system volume information", "@recently-snapshot"};

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

struct Named {
  TextSortKey Key;
  std::string Name;
};

void SortByName(std::vector<Named>& names) {
  std::sort(names.begin(), names.end(), [](const Named& a, const Named& b) { return SortsBefore(a.Key, b.Key); });
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

std::span<const std::string_view> PictureExtensions() { return kPictureExtensions; }

bool IsPictureFileName(std::string_view name) {
  const std::string_view ext = ExtensionOf(name);
  if (ext.size() < 2 || ext.size() == name.size()) return false;  // ".jpg" alone is a hidden file's name
  return std::any_of(kPictureExtensions.begin(), kPictureExtensions.end(),
                     [&](std::string_view known) { return EqualsLowerAscii(ext, known); });
}

bool IsSkippedFolder(std::string_view name, bool hidden) {
  if (hidden || name.empty() || name.front() == '.') return true;
  return std::any_of(kSkippedFolders.begin(), kSkippedFolders.end(),
                     [&](std::string_view skipped) { return EqualsLowerAscii(name, skipped); });
}

void AddPictureTree(const std::string& folder, TStringList& list, TListedPictures& listed,
                    const std::atomic<bool>* stop, const std::function<void()>& afterFolder) {
  struct Pending {
    std::string Path;  // ends in "/"
    int Depth;
  };
  std::string root = folder;
  if (root.empty() || root.back() != '/') root += '/';
  // Depth first without recursion: the subfolders of a folder go on the stack in reverse
  // order, so the first of them is listed next.
  std::vector<Pending> stack{{root, 0}};
  std::vector<Named> files, folders;
  while (!stack.empty() && !Stopped(stop)) {
    Pending here = std::move(stack.back());
    stack.pop_back();
    // A folder reached twice (through a link) is listed once.
    if (const auto id = IdentityOfFolder(here.Path); id && !listed.Folders.insert({id->Device, id->Node}).second)
      continue;
    files.clear();
    folders.clear();
    for (DirectoryEntry& e : ListDirectory(here.Path)) {
      if (e.Folder) {
        if (here.Depth < kDeepestPictureFolder && !IsSkippedFolder(e.Name, e.Hidden))
          folders.push_back(Named{SortKeyOf(e.Name), std::move(e.Name)});
      } else if (!e.Hidden && IsPictureFileName(e.Name)) {
        files.push_back(Named{SortKeyOf(e.Name), std::move(e.Name)});
      }
    }
    SortByName(files);
    for (Named& f : files) {
      std::string path = here.Path + f.Name;
      if (listed.Paths.insert(FoldCase(path)).second) list.push_back(std::move(path));
    }
    SortByName(folders);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
      stack.push_back(Pending{here.Path + it->Name + "/", here.Depth + 1});
    if (afterFolder) afterFolder();
  }
}

void ListPictureEntries(const std::vector<TPictureEntry>& entries, TStringList& list, const std::atomic<bool>* stop) {
  TListedPictures listed;
  listed.Paths.reserve(list.size());
  for (const std::string& entry : list) listed.Paths.insert(FoldCase(entry));
  for (const TPictureEntry& entry : entries) {
    if (Stopped(stop)) return;
    if (entry.Folder) {
      AddPictureTree(entry.Path, list, listed, stop);
    } else if (listed.Paths.insert(FoldCase(entry.Path)).second) {
      list.push_back(entry.Path);
    }
  }
}

// ---- the background walk ----

namespace {

// What the walk hands over: pictures found and not yet collected, and whether it still runs.
struct ListingState {
  std::mutex lock;
  TStringList found;
  bool walking = false;
  std::atomic<bool> stop{false};
  std::thread thread;

  ~ListingState() { End(); }
  void End() {
    stop = true;
    if (thread.joinable()) thread.join();
    stop = false;
    std::lock_guard<std::mutex> hold(lock);
    found.clear();
    walking = false;
  }
};

ListingState& Listing() {
  static ListingState state;
  return state;
}

bool background = false;

}  // namespace

namespace PictureListing {

void Start(std::vector<TPictureEntry> entries) {
  ListingState& s = Listing();
  s.End();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.walking = true;
  }
  s.thread = std::thread([&s, entries = std::move(entries)] {
    // The walk lists into its own list and hands each new stretch over; its own copy keeps
    // the duplicate test whole.
    TStringList mine;
    TListedPictures listed;
    size_t handed = 0;
    auto handOver = [&] {
      std::lock_guard<std::mutex> hold(s.lock);
      s.found.insert(s.found.end(), mine.begin() + static_cast<std::ptrdiff_t>(handed), mine.end());
      handed = mine.size();
    };
    for (const TPictureEntry& entry : entries) {
      if (s.stop) break;
      if (entry.Folder) {
        // Folder by folder, so the first pictures go over before the whole tree is done.
        AddPictureTree(entry.Path, mine, listed, &s.stop, [&] {
          if (mine.size() > handed) handOver();
        });
      } else if (listed.Paths.insert(FoldCase(entry.Path)).second) {
        mine.push_back(entry.Path);
      }
      handOver();
    }
    handOver();
    std::lock_guard<std::mutex> hold(s.lock);
    s.walking = false;
  });
}

bool Collect() {
  ListingState& s = Listing();
  std::lock_guard<std::mutex> hold(s.lock);
  for (std::string& path : s.found) PictureList.push_back(std::move(path));
  s.found.clear();
  return s.walking;
}

bool Running() {
  ListingState& s = Listing();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.walking || !s.found.empty();
}

void Finish() {
  ListingState& s = Listing();
  if (s.thread.joinable()) s.thread.join();
  Collect();
}

void Cancel() { Listing().End(); }

}  // namespace PictureListing

namespace {

std::vector<TPictureEntry>& LoadedEntries() {
  static std::vector<TPictureEntry> entries;
  return entries;
}

}  // namespace

const std::vector<TPictureEntry>& LoadedPictureEntries() { return LoadedEntries(); }
void SetLoadedPictureEntries(std::vector<TPictureEntry> entries) { LoadedEntries() = std::move(entries); }

void SetPictureListingInBackground(bool on) { background = on; }
bool PictureListingInBackground() { return background; }

}  // namespace plume
