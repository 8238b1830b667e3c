/*
 * Matches folder names against patterns where "*" is any run and ASCII letters ignore case, tests
 * every name of a path against a pattern list, and splits a setting's text into that list.
 */
#include "core/library/FolderPattern.h"

namespace plume {
namespace {

// Only ASCII A to Z are folded; other bytes, including UTF-8 letters, must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool FolderNameMatches(std::string_view name, std::string_view pattern) {
  // Greedy match with one remembered star: linear in practice, never recursive.
  size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && Lower(pattern[p]) == Lower(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Backtrack: the last star takes one more name character and the pattern resumes after it.
      // For "abc" against "*c": 'a' and 'b' fail against 'c' in turn, then n reaches 2 and 'c'
      // matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool FolderNamesMatch(std::string_view path, const std::vector<std::string>& patterns) {
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    // Leading, trailing or doubled separators give empty names, which are skipped.
    if (!name.empty())
      for (const std::string& pattern : patterns)
        if (FolderNameMatches(name, pattern)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> SplitFolderPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  size_t start = 0;
  // "<=" also visits the piece after a final ";" and an empty text once; both come out empty and
  // are dropped.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pattern = Trimmed(text.substr(start, end - start));
    if (!pattern.empty()) patterns.emplace_back(pattern);
    start = end + 1;
  }
  return patterns;
}

}  // namespace plume
