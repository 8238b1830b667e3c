#pragma once
// The picture formats phones write: HEIC/HEIF through libheif (HEVC through its built-in
// libde265) and AVIF through libavif. Built where those libraries are (Linux); on Windows the
// shell's imaging component reads them where the system has a decoder.
//
// Each decoder reads the declared size from the container and refuses it against the
// picture budget before any pixel buffer exists; the libraries' own size limits are set to
// the same budget. The format's own transformations (rotation, mirror) always apply: libheif
// applies HEIF's, and AVIF's are applied here. EXIF blocks inside them are not used for
// turning, so nothing is turned twice. With `flatten`, transparent parts show `fill`.
#include <string>

#include "core/loader/Decoded.h"

namespace plume {

// True when this build reads the format (".HEIC"/".HEIF", ".AVIF": upper case, dot included).
bool CoreReadsPhoneFormat(const std::string& upperExtension);

TDecoded DecodeHeif(ByteSpan bytes, bool flatten, TColor fill, const ShrinkTarget& shrink);
TDecoded DecodeAvif(ByteSpan bytes, bool flatten, TColor fill, const ShrinkTarget& shrink);

// The EXIF orientation that AVIF's rotation (`angle` quarter turns anticlockwise) followed by
// its mirror (`mirror`: -1 none, 0 top and bottom exchanged, 1 left and right) amounts to.
int OrientationOfRotationAndMirror(int angle, int mirror);

}  // namespace plume
