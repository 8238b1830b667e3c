/*
 * Parses --name value pairs into a map and reads them back as text or as range-checked integers;
 * Parse must run before Text or Integer see anything.
 */
#include "tools/plumescreen-render/Options.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace plume::render {

namespace {
// Options that take no value.
const std::set<std::string> kFlags = {"--bench", "--each"};
}  // namespace

bool Options::Parse(int argc, char** argv, int first, std::string& error) {
  for (int i = first; i < argc; ++i) {
    const std::string name = argv[i];
    if (name.rfind("--", 0) != 0) {
      error = "unexpected argument: " + name;
      return false;
    }
    // Flags in kFlags take no value and are stored with an empty string, so Text returns "" for
    // them.
    if (kFlags.count(name) != 0) {
      values_[name] = "";
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + name;
      return false;
    }
    // A repeated option keeps its last value.
    values_[name] = argv[++i];
  }
  return true;
}

std::optional<std::string> Options::Text(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> Options::Integer(const std::string& name, long long lo, long long hi,
                                          std::optional<long long> fallback,
                                          std::string& error) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  const char* text = it->second.c_str();
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // Rejects empty text, trailing characters such as 12x, overflow and values outside lo..hi; 0x10
  // fails because parsing is base 10.
  if (errno != 0 || end == text || *end != '\0' || value < lo || value > hi) {
    error = name + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return std::nullopt;
  }
  return value;
}

}  // namespace plume::render
