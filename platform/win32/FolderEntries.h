#pragma once
// The Win32 part's one folder listing, which the plain listing and the one with each entry's
// size and time both read.
#include <windows.h>

#include <functional>
#include <string>

namespace plume::win32 {

// Hands each regular file and folder of `folder` to `each`, with its name (UTF-8), whether it
// is hidden (a name starting with "." or the hidden or system attribute) and what the listing
// says of it. Leaves out ".", "..", devices, and folders that are junctions or links, so a
// walk never loops through them. False when the folder cannot be read or the listing broke off.
bool ForEachFolderEntry(const std::string& folder,
                        const std::function<void(std::string name, bool hidden, const WIN32_FIND_DATAW& found)>& each);

}  // namespace plume::win32
