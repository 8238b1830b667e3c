#pragma once
// The content lists: the list sections of the settings file turned into usable entries.
//
// In a list section each key is one entry and its value the entry's enable flag (default
// on; "0" switches it off). "**" in a key stands for "=", which a key cannot hold. An entry
// is, tested in this order: empty (dropped); an address containing "://" (kept as it is);
// a folder ending in "/" (kept when it exists); "(Resource) " followed by a file (kept,
// prefix included, when the file exists); a file, looked for at its own path, then by its
// name beside the program, then in the install directory's "sample/" folder.
#include <string>
#include <string_view>

#include "core/settings/SaverSetting.h"

namespace plume {

inline constexpr std::string_view kResourcePrefix = "(Resource) ";

// Turns an entry into a usable path in place ("**" becomes "=" whatever the result); true
// when the entry is usable. Uses ProgramDir and InstallDir.
bool ResolveEntry(std::string& entry);

// Appends the usable, enabled entries of one list section of SettingsIni to `list`.
// Folders expand in "Pictures" (into PictureList) and "Web" (into WebList); elsewhere a
// folder is one entry. Every "\" in a key is read as "/". With AllPictureFolders on,
// "Pictures" folders list every picture format and their subfolders (PictureFolders.h),
// in the background when PictureListingInBackground() says so.
void LoadContentList(std::string_view section, TStringList& list);

// Appends the folder's *.jpg, then *.gif, then *.bmp files, each group sorted by name
// without regard to case, skipping any path the list already holds (case ignored).
// `folder` ends in "/". Subfolders are not searched.
void AddFolderPictures(const std::string& folder, TStringList& list);

// Appends the non-empty "URL" of section "InternetShortcut" of each *.url file of the
// folder, in directory order. `folder` ends in "/".
void AddFolderShortcuts(const std::string& folder, TStringList& list);

// Replaces `names` with the regular files of `folder` whose names match the wildcard
// `mask` ("*" and "?", case ignored), in directory order; without `withExtension` the
// names lose their extension.
void FindFiles(const std::string& folder, std::string_view mask, TStringList& names, bool withExtension);

// Every "\" of a path read from the settings file becomes "/".
std::string WithSlashes(std::string path);

}  // namespace plume
