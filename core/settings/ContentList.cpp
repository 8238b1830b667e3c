/*
 * Turns the list sections of the settings file into entries. Each key has its slashes normalised
 * and "**" turned into "=", is resolved against the file system, is filtered by its enable flag,
 * and is then either expanded (folders into pictures or shortcuts) or appended as it is. With
 * AllPictureFolders on, picture entries are gathered first and listed together, possibly in the
 * background. FindFiles serves both folder expansions, matching folded names against folded masks
 * with WildcardMatch.
 */
#include "core/settings/ContentList.h"

#include <algorithm>
#include <unordered_set>

#include "core/log/Log.h"
#include "platform/FileSystem.h"
#include "core/settings/CaseFold.h"
#include "core/settings/PictureFolders.h"

namespace plume {
namespace {

// "*" and "?" over already folded text; a "*" backtracks to its last position only, which
// keeps the match linear in practice.
bool WildcardMatch(std::string_view mask, std::string_view name) {
  // `star` is the position of the last '*' seen in the mask, and `resume` is the name position
  // from which that star is currently matching.
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string WithTrailingSlash(std::string folder) {
  // An empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// "**" stands for "=", which a key cannot hold.
std::string DoubleStarsAsEquals(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are read from left to right, so "***" becomes "=*" and "****" becomes "==".
    if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      out.push_back('=');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool ResolveEntry(std::string& entry) {
  // This replacement is kept even when the entry then proves unusable.
  entry = DoubleStarsAsEquals(entry);
  if (entry.empty()) return false;
  // Addresses are kept without any existence check.
  if (entry.find("://") != std::string::npos) return true;
  // Only a trailing '/' marks a folder; without it, the entry goes on to the file tests.
  if (entry.back() == '/') return DirectoryExists(entry);
  // Existence is tested without the prefix, but the entry keeps the prefix.
  if (entry.starts_with(kResourcePrefix)) return FileExists(entry.substr(kResourcePrefix.size()));
  if (FileExists(entry)) return true;
  const std::string name = NamePart(entry);
  if (name.empty()) return false;
  // Only the name part is tried, first beside the program and then in "sample/". The first
  // candidate that exists replaces the entry.
  for (const std::string& candidate : {ProgramDir + name, InstallDir + "sample/" + name}) {
    if (FileExists(candidate)) {
      entry = candidate;
      return true;
    }
  }
  return false;
}

void LoadContentList(std::string_view section, TStringList& list) {
  // Which list this is depends on the object's identity among SaverSetting's lists, not on the
  // section name.
  const bool pictures = &list == &SaverSetting.PictureList;
  const bool web = &list == &SaverSetting.WebList;
  const bool music = &list == &SaverSetting.MusicList;
  // Every format and every subfolder: the entries are listed together at the end.
  const bool allFolders = pictures && SaverSetting.AllPictureFolders;
  std::vector<TPictureEntry> entries;
  for (const std::string& key : SettingsIni.ReadSection(section)) {
    std::string entry = WithSlashes(key);
    // Entries are resolved before their flag is read, so a missing entry that is disabled is
    // dropped silently.
    if (!ResolveEntry(entry)) {
      // Of the lists this program plays, say what never will be.
      if ((pictures || music) && SettingsIni.ReadBool(section, key, true))
        Log(pictures ? "picture" : "track", " skipped: ", entry, ": no such file or folder");
      continue;
    }
    if (!SettingsIni.ReadBool(section, key, true)) continue;
    // A picture folder is either kept as a folder entry for later listing or expanded here at
    // once.
    if (pictures && DirectoryExists(entry)) {
      if (allFolders)
        entries.push_back(TPictureEntry{std::move(entry), true});
      else
        AddFolderPictures(entry, list);
      continue;
    }
    // Files become entries too, so files and folders keep their key order in the combined listing.
    if (allFolders) {
      entries.push_back(TPictureEntry{std::move(entry), false});
      continue;
    }
    if (web && DirectoryExists(entry)) {
      AddFolderShortcuts(entry, list);
      continue;
    }
    if (web && entry.starts_with(kResourcePrefix)) continue;
    list.push_back(std::move(entry));
  }
  // The loaded entries are recorded only in all-folders mode; otherwise an empty set is recorded.
  if (pictures) SetLoadedPictureEntries(allFolders ? entries : std::vector<TPictureEntry>{});
  if (!allFolders) return;
  const bool anyFolder = std::any_of(entries.begin(), entries.end(), [](const TPictureEntry& e) { return e.Folder; });
  // The entries go to PictureListing::Start only when at least one is a folder; otherwise they are
  // listed into `list` at once.
  if (anyFolder && PictureListingInBackground())
    PictureListing::Start(std::move(entries));
  else
    ListPictureEntries(entries, list);
}

void AddFolderPictures(const std::string& folder, TStringList& list) {
  if (!DirectoryExists(folder)) return;
  // The list may already be long; one folded set keeps the duplicate test cheap.
  std::unordered_set<std::string> present;
  present.reserve(list.size());
  for (const std::string& entry : list) present.insert(FoldCase(entry));
  TStringList names;
  // FindFiles replaces `names` for each mask, so each format group is sorted on its own and
  // appended after the previous group.
  for (std::string_view mask : {"*.jpg", "*.gif", "*.bmp"}) {
    FindFiles(folder, mask, names, true);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    for (const std::string& name : names) {
      std::string path = WithTrailingSlash(folder) + name;
      // A path that folds equal to one already present is skipped; for example, "A.JPG" is skipped
      // when "a.jpg" is listed.
      if (present.insert(FoldCase(path)).second) list.push_back(std::move(path));
    }
  }
}

void AddFolderShortcuts(const std::string& folder, TStringList& list) {
  if (!DirectoryExists(folder)) return;
  TStringList names;
  FindFiles(folder, "*.url", names, true);
  for (const std::string& name : names) {
    const ProfileFile shortcut(WithTrailingSlash(folder) + name);
    std::string url = shortcut.ReadString("InternetShortcut", "URL", "");
    // A shortcut with no URL, or an empty one, adds nothing.
    if (!url.empty()) list.push_back(std::move(url));
  }
}

void FindFiles(const std::string& folder, std::string_view mask, TStringList& names, bool withExtension) {
  // Any earlier contents are discarded.
  names.clear();
  const std::string foldedMask = FoldCase(mask);
  for (std::string& name : ListFiles(WithTrailingSlash(folder))) {
    // Both sides are folded, so the match ignores letter case.
    if (!WildcardMatch(foldedMask, FoldCase(name))) continue;
    if (!withExtension) {
      // Only the last extension is removed, so "a.b.jpg" becomes "a.b"; a name with no dot is kept
      // whole.
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.erase(dot);
    }
    names.push_back(std::move(name));
  }
}

}  // namespace plume
