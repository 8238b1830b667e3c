#pragma once
// A BMP's headers checked before Qt reads it: a negative or absurd size, an unknown
// depth or compression, or pixel data that the file does not actually contain (Qt's
// reader would quietly return a picture with the missing rows left blank).
#include "core/loader/Decoded.h"

namespace plume {

bool BmpHeaderIsSound(ByteSpan bytes);

}  // namespace plume
