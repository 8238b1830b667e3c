#pragma once
// Folder names against the patterns of ExcludeFolders: "*" stands for any run of characters,
// letters match without regard to case (as folder names do on Windows and on most shares).
#include <string>
#include <string_view>
#include <vector>

namespace plume {

// True when `name` matches `pattern`.
bool FolderNameMatches(std::string_view name, std::string_view pattern);

// True when a folder name of `path` (names separated by "/" or "\") matches one of `patterns`.
bool FolderNamesMatch(std::string_view path, const std::vector<std::string>& patterns);

// The patterns of a setting's text: separated by ";", blanks around each dropped, empty ones left out.
std::vector<std::string> SplitFolderPatterns(std::string_view text);

}  // namespace plume
