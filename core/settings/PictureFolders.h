#pragma once
// Picture folders as people keep them: with the "Set" key AllPictureFolders on, a folder
// entry of "Pictures" lists every file whose extension the loader reads (case ignored) and
// descends into its subfolders, leaving out hidden folders and files and the thumbnail and
// recycle folders that cameras, NAS boxes and desktops leave beside pictures. The order is
// stable: each folder's pictures sorted by name without regard to case (as the three masks
// sort theirs), then its subfolders in the same order, depth first.
//
// The saver lists in the background (PictureListing below), so a large or slow tree never
// holds up the first picture; the tools and tests list at once.
#include <atomic>
#include <cstdint>
#include <set>
#include <span>
#include <utility>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/settings/SaverSetting.h"

namespace plume {

// True for an extension (dot included, any case) of a format the loader reads: JPEG, GIF,
// BMP, PNG, TIFF, WebP, HEIC/HEIF, AVIF, ICO/CUR, TGA, PBM/PGM/PPM, WBMP, XBM, XPM.
bool IsPictureFileName(std::string_view name);
// Those extensions, lower case, dot included (the loader's tests check each has a reader).
std::span<const std::string_view> PictureExtensions();
// True for a folder never descended into: hidden ones and the caches named in PictureFolders.cpp.
bool IsSkippedFolder(std::string_view name, bool hidden);

// Deepest folder level descended to below a folder entry: deeper trees are links gone
// round or hostile.
inline constexpr int kDeepestPictureFolder = 64;

// What a listing has taken in so far: the paths listed (folded, see FoldCase) and the
// folders walked (by identity, so a folder reached again through a link is not walked again).
struct TListedPictures {
  std::unordered_set<std::string> Paths;
  std::set<std::pair<uint64_t, uint64_t>> Folders;
};

// Appends the pictures of the tree at `folder` (ends in "/") to `list`, skipping what `listed`
// holds and adding what it appends. Stops early, with what it has appended so far, once `stop`
// is set. `afterFolder` runs after each folder's pictures are appended.
void AddPictureTree(const std::string& folder, TStringList& list, TListedPictures& listed,
                    const std::atomic<bool>* stop = nullptr, const std::function<void()>& afterFolder = {});

// One resolved, enabled entry of "Pictures", in list order.
struct TPictureEntry {
  std::string Path;
  bool Folder = false;
};

// The list those entries make: files as they are, folders as AddPictureTree lists them,
// every path once (case ignored). Appended to `list`, after what it already holds.
void ListPictureEntries(const std::vector<TPictureEntry>& entries, TStringList& list,
                        const std::atomic<bool>* stop = nullptr);

// The resolved entries of "Pictures" that the last loading found with AllPictureFolders on
// (none when it was off): the folders and files of the photo library.
const std::vector<TPictureEntry>& LoadedPictureEntries();
void SetLoadedPictureEntries(std::vector<TPictureEntry> entries);

// The picture list filled in the background. While Start's walk runs, Collect moves what it
// has found so far, in its final order, to the end of PictureList; so PictureList is always
// a beginning of the finished list and only the main thread ever touches it.
namespace PictureListing {
// Lists `entries` on a thread of its own (ending any walk still running).
void Start(std::vector<TPictureEntry> entries);
// Moves what the walk found since the last call into PictureList; true while it still walks.
bool Collect();
// True while a walk runs or has pictures not yet collected.
bool Running();
// Waits for the walk and collects everything.
void Finish();
// Ends a walk early and forgets what it found (start-up of a new list, program end).
void Cancel();
}  // namespace PictureListing

// Whether LoadSettings lists picture folders in the background (the saver) or at once.
void SetPictureListingInBackground(bool background);
bool PictureListingInBackground();

}  // namespace plume
