#pragma once
#include "core/engine/Bitmap.h"
#include "tools/plumescreen-render/Options.h"

namespace plume::render {

// Reads --old and --new, which must be 24-bit BMPs of the same size. Prints the reason
// on stderr and returns false otherwise.
bool LoadPicturePair(const Options& options, Bitmap& oldPicture, Bitmap& newPicture);

// Prints "plumescreen-render: message" on stderr and returns exit status 2.
int Fail(const std::string& message);

}  // namespace plume::render
