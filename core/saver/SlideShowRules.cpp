/*
 * Makes the slide show's decisions as plain functions with no window or timer. These cover the
 * speed table lookup, the wrap-around list index, the style draw among enabled bits, timer
 * milliseconds, and captions taken from a table lookup or else the file title.
 */
#include "core/saver/SlideShowRules.h"

#include <algorithm>
#include <array>

namespace plume {

namespace {
// Indexed by EffectSpeed2 - 1.
constexpr std::array<TransitionSpeed, 5> kSpeeds{{{10, 1}, {6, 20}, {4, 30}, {2, 30}, {1, 30}}};
}  // namespace

std::optional<TransitionSpeed> SpeedForEffectSpeed(int32_t effectSpeed2) {
  // Values 1..5 map to table entries 0..4; for example, 2 gives kSpeeds[1]. A value of 0, 6 or a
  // negative one gives nullopt.
  if (effectSpeed2 < 1 || effectSpeed2 > static_cast<int32_t>(kSpeeds.size())) return std::nullopt;
  return kSpeeds[static_cast<size_t>(effectSpeed2 - 1)];
}

int32_t NextListIndex(int32_t current, int32_t count) {
  if (count <= 0) return -1;
  // With count 3: 0 gives 1, 2 gives 0, and -1 or 7 give 0.
  return (current >= 0 && current < count - 1) ? current + 1 : 0;
}

int ChooseStyle(const StyleSet& enabled, Random& rng) {
  // Drawing among the enabled styles directly keeps the uniform choice of a
  // draw-until-enabled loop without its unbounded retries.
  std::array<uint8_t, 127> candidates{};
  int n = 0;
  // Bit 0 is skipped, and the candidates are collected in ascending order. The 127 slots hold
  // every style from 1 to 127.
  for (int s = 1; s < 128; ++s)
    if (enabled.test(static_cast<size_t>(s))) candidates[static_cast<size_t>(n++)] = static_cast<uint8_t>(s);
  if (n == 0) return 0;
  return candidates[static_cast<size_t>(rng.Next(n))];
}

int SlideIntervalMs(int32_t imageInterval) {
  if (imageInterval <= 0) return 0;
  constexpr int64_t kLongest = INT32_MAX;
  // The product is widened to 64 bits first, so 3,000,000 seconds (3e9 ms) is clamped to INT32_MAX
  // instead of overflowing.
  return static_cast<int>(std::min<int64_t>(int64_t{imageInterval} * 1000, kLongest));
}

bool CaptionsShown(bool forceHide, int position, bool preview) {
  return !forceHide && position != 0 && !preview;
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> CaptionTableEntry(const ProfileFile& settings, const std::string& fileName) {
  return settings.ReadValue("captions", fileName);
}

std::string CaptionFor(const std::string& path,
                       const std::function<std::optional<std::string>(const std::string&)>& lookup,
                       const std::function<std::string(const std::string&)>& fileTitle) {
  if (lookup) {
    // The lookup receives the file name, not the path. An entry that is found but empty is still
    // returned.
    if (auto text = lookup(FileNameOf(path))) return *text;
  }
  // Without a fileTitle function, the caption falls back to the file name, extension included.
  return fileTitle ? fileTitle(path) : FileNameOf(path);
}

}  // namespace plume
