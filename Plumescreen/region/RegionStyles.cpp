#include "Plumescreen/engine/FrameContext.h"
#include "Plumescreen/region/Region.h"

namespace plume {
// Placeholder until the region family lands: no region, nothing drawn.
void ComposeRegionStyle(FrameContext&) {}
void PaintThroughRegion(FrameContext&) {}
}  // namespace plume
