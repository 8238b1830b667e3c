#pragma once
// The surface's whole control image: colour, background picture and frame, composed
// off screen so that one copy puts it on the screen without flicker.
#include "core/engine/Bitmap.h"
#include "core/engine/Placement.h"

namespace plume {

enum class TBackgroundMode : uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

struct SurfaceLook {
  TColor Color = 0;
  const Bitmap* BgPicture = nullptr;  // null or empty: no background picture
  TBackgroundMode BgMode = TBackgroundMode::bmTiled;
  const Bitmap* Screen = nullptr;     // FScreen; null or empty: nothing shown yet
  PictureLayout Layout;               // Layout.Client gives the buffer's size
};

// Sizes `buffer` to the client and composes the control image into it.
void ComposeSurfaceBuffer(Bitmap& buffer, const SurfaceLook& look);

// Brings `area` of a buffer composed for `look` up to date after only the frame's pixels
// changed there. Gives the same pixels as composing the whole buffer again, at the cost
// of the area alone. Returns false when it cannot (a stretched frame): compose it all.
bool RefreshSurfaceBuffer(Bitmap& buffer, const SurfaceLook& look, const TRect& area);

}  // namespace plume
