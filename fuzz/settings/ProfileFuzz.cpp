// Feeds arbitrary bytes to the profile-file parser and exercises every read and write path
// on the result: lookups, key lists, integer parsing, edits and a reparse of the rewrite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/ProfileFile.h"

using plume::ProfileText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ProfileText text(bytes);

  // Names taken from the input itself, so lookups hit as well as miss.
  const std::string_view probe = bytes.substr(0, std::min<size_t>(size, 16));
  for (std::string_view section : {std::string_view("Set"), std::string_view("Transitions"), probe}) {
    for (const std::string& key : text.KeyNames(section)) {
      if (auto value = text.Find(section, key)) {
        (void)plume::ParseProfileInteger(*value);
        if (value->size() > plume::kProfileValueMax) __builtin_trap();
      }
      (void)plume::ParseProfileInteger(key);
    }
    (void)text.Find(section, probe);
  }

  // Edits keep every other line, and a rewrite must read back what was written.
  text.Set("Set", "ImageSize", "2");
  text.Set(probe, "K", probe);
  const std::string rewritten = text.Serialize();
  const ProfileText again(rewritten);
  if (again.Find("Set", "ImageSize") != std::optional<std::string>("2")) __builtin_trap();
  if (again.Serialize() != rewritten) __builtin_trap();
  return 0;
}
