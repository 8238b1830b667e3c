#pragma once
// Command-line options of plumescreen-render: `--name value` pairs and bare flags.
#include <map>
#include <optional>
#include <string>

namespace plume::render {

class Options {
 public:
  // Parses argv[first..argc). Returns false (with a message) on a stray word or a
  // missing value.
  bool Parse(int argc, char** argv, int first, std::string& error);

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::optional<std::string> Text(const std::string& name) const;
  // An integer in [lo, hi]; `fallback` when absent. Sets `error` when present but bad.
  std::optional<long long> Integer(const std::string& name, long long lo, long long hi,
                                   std::optional<long long> fallback, std::string& error) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace plume::render
