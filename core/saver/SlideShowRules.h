#pragma once
// The decisions of the slide show, free of windows and timers: which picture comes next,
// which transition style plays, how fast, and what caption a picture gets.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Random.h"
#include "core/settings/ProfileFile.h"

namespace plume {

// Step and Delay of the surface for one transition speed setting.
struct TransitionSpeed {
  uint16_t Step;
  uint16_t Delay;  // milliseconds
};

// 1 (fastest) .. 5 (slowest); any other value leaves the surface's own speed.
std::optional<TransitionSpeed> SpeedForEffectSpeed(int32_t effectSpeed2);

// List order: the entry after `current`, wrapping to 0 after the last (and from -1 to 0).
// Returns -1 when the list is empty.
int32_t NextListIndex(int32_t current, int32_t count);

// Transition styles the show may draw from; bit s stands for style s.
using StyleSet = std::bitset<128>;

// A uniform draw among the enabled styles 1..127; 0 (an immediate change) when none is.
// Style 0 in the set is never drawn: it is no transition.
int ChooseStyle(const StyleSet& enabled, Random& rng);

// The slide-show timer's interval for ImageInterval seconds, in milliseconds; 0 means no
// further tick (an interval of 0 or less keeps the picture for good). Absurdly long
// intervals are held to what a timer can wait.
int SlideIntervalMs(int32_t imageInterval);

// Whether pictures of this show carry captions at all.
bool CaptionsShown(bool forceHide, int position, bool preview);

// The file name of a path: the part after its last '/', extension included.
std::string FileNameOf(const std::string& path);

// The caption table's entry (section "captions" of the settings) for a file name, ignoring
// letter case; nullopt when the table has none. Asked by key, so the table may be longer
// than a section's key list can show.
std::optional<std::string> CaptionTableEntry(const ProfileFile& settings, const std::string& fileName);

// A picture's caption: the value of its file name's entry in the caption table when it has
// one (possibly empty, which suppresses the caption), else its file title.
// `lookup` answers for a file name, ignoring letter case.
std::string CaptionFor(const std::string& path,
                       const std::function<std::optional<std::string>(const std::string&)>& lookup,
                       const std::function<std::string(const std::string&)>& fileTitle);

}  // namespace plume
