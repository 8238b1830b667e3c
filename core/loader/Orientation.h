#pragma once
// Turning a decoded picture by its EXIF orientation (see Exif.h), so that a portrait photo
// is fitted and shown as a portrait.
#include <optional>

#include "core/engine/Bitmap.h"
#include "core/loader/Decoded.h"

namespace plume {

// `picture`, stored as `orientation` says, made upright. Orientations 2 to 4 work in place;
// 5 to 8 swap the axes and build a new bitmap (the old one is freed when the result is
// taken). Values outside 2..8 leave the picture as it is.
void OrientPicture(Bitmap& picture, int orientation);

// The shrink target in stored axes for a picture stored as `orientation`: `shrink` is asked
// about the upright size and its answer turned back.
std::optional<TSize> StoredShrinkTarget(const ShrinkTarget& shrink, int32_t storedWidth, int32_t storedHeight,
                                        int orientation);

}  // namespace plume
