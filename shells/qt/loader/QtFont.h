#pragma once
// The Qt shell's form of a caption font.
#include <QFont>

#include "core/loader/TextPainter.h"

namespace plume {

QFont ToQFont(const FontDescription& font);

}  // namespace plume
