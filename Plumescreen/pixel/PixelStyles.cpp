#include "Plumescreen/engine/FrameContext.h"

namespace plume {
// Placeholder until the pixel family lands.
void ComposePixelStyle(FrameContext&) {}
}  // namespace plume
