#pragma once
// Access to the fake decoding library from a test.
#include <string>

#include "tests/core/music/FakeMpegControl.h"

namespace fakempeg {

// The folder of the complete fake; the fake without export NAME is in Folder() + "/without-NAME".
std::string Folder();
// The control block of the fake library in `folder`, loaded and kept loaded
// (so its state outlives the player's own load), reset to its defaults.
FakeMpegControl& ResetControl(const std::string& folder = Folder());

}  // namespace fakempeg
