#pragma once
// What plumesaver-library prints: the index's status and the picked paths, as plain text or
// as JSON. Paths are bytes; in JSON a byte that is not part of valid UTF-8 is written as the
// escape \udcXX (XX its value), which decoders that take file names back to bytes undo.
#include <string>
#include <string_view>

#include "core/library/LibraryIndex.h"

namespace plume {

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// The status as lines of "name: value", or as one JSON object with the keys pictures,
// folders, unread, unreachable (a count), unreachable_folders, last_walk (ISO 8601 UTC, null
// when never), round, shown_this_round and index.
std::string FormatStatus(const TLibraryStatus& status, const std::string& indexFile, bool json);

}  // namespace plume
