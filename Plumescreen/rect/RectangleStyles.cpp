#include "Plumescreen/engine/FrameContext.h"

namespace plume {
// Placeholder until the rectangle family lands: D and S stay the whole picture.
void ComposeRectangleStyle(FrameContext&) {}
}  // namespace plume
