#pragma once
// How the display takes the 32-bit images a toolkit keeps for its windows.

namespace plume {

// True when pixels written into a window's image may be sent to the display without the
// toolkit's paint bracket around the writing: an X server whose visual shows the image's
// words as they are (no red and blue swap for the toolkit to make when a paint ends). The
// bracket would otherwise wait for the server to finish reading the image's last update
// before each frame, a round trip per frame. Without it a pixel the server is still
// reading can only show the newer value early, since each pixel is written once, whole,
// with its final value. False elsewhere (no X display, other platforms).
bool WindowImageWritableOutsidePaint();

}  // namespace plume
