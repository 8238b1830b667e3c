#pragma once
// What consecutive region frames leave on the screen: the old display with the new picture
// inside one region. The composer keeps it from frame to frame, so a region frame that
// restores nothing before it composes paints only where its region differs from the last.
#include "core/engine/FrameContext.h"
#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"

namespace plume {

class ShownRegion {
 public:
  void Forget() { known_ = false; }

  // End step of a region frame whose screen was not restored first, its region built in
  // ctx.Rgn: restores what the previous frame wrote (ctx.ToRestore) outside the region and
  // draws the new picture inside it, or, where the last frame's region is known to show,
  // paints only the difference of the two. Then the frame's region is the one shown.
  void EndFrame(FrameContext& ctx);

 private:
  void RestoreOutsideRegion(FrameContext& ctx);
  void PaintChange(FrameContext& ctx);

  Region shown_;
  bool known_ = false;
  // Scratch, kept so frames reuse their storage.
  RectUnion previousBuild_;
  Region previousRgn_;
  Region restoreRgn_;
};

}  // namespace plume
