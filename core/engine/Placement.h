#pragma once
// Where the picture sits inside the surface, and the drawing helpers the surface's
// composition shares. All in control (client) coordinates unless said otherwise.
#include "core/engine/Bitmap.h"

namespace plume {

// The largest rectangle with the proportions of `p` that fits in `c`, centred in `c`.
// Both must be non-empty.
TRect FitRect(const TRect& p, const TRect& c);

// Covers `r` of `canvas` with unscaled copies of `graphic`, the first at r's top-left;
// the last row and column run past `r` and are cut by the canvas only.
void TileDraw(Bitmap& canvas, const TRect& r, const Bitmap& graphic);

// Where a frame of the given size sits when shown unscaled: at the top-left corner, or
// centred (a picture larger than the client gets a negative offset, cut evenly; an odd
// difference cuts the extra pixel on the right or bottom).
TRect CalcPictureRect(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth,
                      int32_t clientHeight, bool center);

// How the frame is shown on the surface.
struct PictureLayout {
  TRect PicRect;   // FPicRect
  TRect Client;    // (0, 0, client width, client height)
  bool Stretch = false;
  bool StretchFine = false;
};

// The rectangle the whole frame covers on the surface: PicRect when not stretched, the
// proportional fit of PicRect in the client with StretchFine, else the whole client.
TRect DisplayRect(const PictureLayout& layout);

// Maps rectangle `r` of the frame (picture coordinates) onto the surface. Stretched
// frames map through DisplayRect with rounding; unscaled ones are clipped to PicRect.
// `center` says whether PicRect was placed by centring (then r moves with it).
TRect MapPictureToControl(const TRect& r, const PictureLayout& layout, bool center);

}  // namespace plume
