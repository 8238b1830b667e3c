// The pan and zoom run: its views drawn into the frame, and its processor time.
#include "core/surface/PanZoomRun.h"

#include "core/surface/Surface.h"
#include "platform/ProcessTime.h"

namespace plume {

bool PanZoomRun::Begin() {
  const Bitmap& screen = FOwner.Screen();
  const TPicture& picture = FOwner.Picture();
  // Views are drawn whole at the picture's size, so the frame must be free and exactly as large as
  // the picture.
  if (!FOwner.FrameFree() || !picture.HasGraphic() || screen.Width() != picture.Width() ||
      screen.Height() != picture.Height())
    return false;
  FScratch.SizeFor(screen.Width());
  // Process CPU time counts from here until End and adds up across runs in FCpuUs.
  FCpuStart = ProcessCpuMicroseconds();
  FRunning = true;
  return true;
}

void PanZoomRun::Frame(uint32_t at) {
  // After End, or after a Begin that failed, nothing is drawn.
  if (!FRunning) return;
  const Bitmap& picture = FOwner.Picture().Graphic();
  DrawPanZoom(FOwner.FImage.Frame(), picture, PanZoomViewAt(picture.Width(), picture.Height(), FCorner, at), FScratch);
  ++FFrames;
  FOwner.WholeFrameDrawn();
}

void PanZoomRun::End(RunEnd) {
  // A second End adds no time.
  if (!FRunning) return;
  FRunning = false;
  FCpuUs += ProcessCpuMicroseconds() - FCpuStart;
}

}  // namespace plume
