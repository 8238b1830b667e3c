// The surface as a façade: its properties with their repaint side effects, the picture's
// placement, and the one place its run changes; the control image and the runs do the rest.
#include "core/surface/Surface.h"

#include "core/surface/ShowObserver.h"

namespace plume {

Surface::Surface(SurfaceHost& host) : FHost(host), FRandom(&ProgramRandom()) {
  FPicture.OnChanging = [this] { FTransition.KeepIncomingPicture(); };
  FPicture.OnChange = [this] { PictureChanged(); };
  FImage.BgPicture().OnChange = [this] { BgPictureChanged(); };
}

Surface::~Surface() { Close(); }

void Surface::Close() {
  if (FTransition.Closing()) return;
  SwitchRun(nullptr, RunEnd::Closing);
  // Also when no transition runs: from now on none starts.
  FTransition.Close();
  if (FObserver != nullptr) FObserver->SurfaceClosed(*this);
}

// ---- runs ------------------------------------------------------------------------------

bool Surface::SwitchRun(SurfaceRun* next, RunEnd how) {
  if (FRun != nullptr && FRun->Ended()) FRun = nullptr;
  if (FRun != nullptr) {
    // A run holding the frame is ended only by Stop or Close, never by starting another.
    if (next != nullptr && FRun->HoldsFrame()) return false;
    SurfaceRun* current = FRun;
    current->End(how);  // may fail (a frame failing as it ends): the run is then still on
    if (FRun == current && current->Ended()) FRun = nullptr;
  }
  if (next == nullptr) return false;
  // Current while it begins: a run that ends within Begin (a looped transition) says so
  // (RunEnded), and its end may begin the next one.
  FRun = next;
  // Touch nothing after a run that began: a handler inside a looped transition may have
  // closed and destroyed the surface.
  if (next->Begin()) return true;
  if (FRun == next) FRun = nullptr;
  return false;
}

void Surface::RunEnded(const SurfaceRun& run) {
  if (FRun == &run) FRun = nullptr;
}

void Surface::Execute() { SwitchRun(&FTransition); }

void Surface::Stop() { SwitchRun(nullptr); }

bool Surface::BeginPanZoom(TPanCorner Corner) {
  FPanZoom.SetCorner(Corner);
  return SwitchRun(&FPanZoom);
}

void Surface::PanZoomFrame(uint32_t t) {
  if (FRun == &FPanZoom) FPanZoom.Frame(t);
}

void Surface::EndPanZoom() {
  if (FRun == &FPanZoom) SwitchRun(nullptr);
}

void Surface::WholeFrameDrawn() {
  FImage.FrameChanged();
  // Every pixel of the frame may have moved.
  const TRect r = MapPictureToControl(FImage.Frame().Bounds(), FImage.Layout(Client()), FImage.Center());
  if (r.IsEmpty()) return;
  FHost.InvalidateFrame(r);
  if (!FPainting) FHost.RepaintNow();
}

// ---- property setters ------------------------------------------------------------------

void Surface::SetPicture(const TPicture* Value) {
  if (Value == nullptr)
    FPicture.Clear();
  else
    FPicture.Assign(*Value);
}

void Surface::SetBgPicture(const TPicture* Value) {
  if (Value == nullptr)
    FImage.BgPicture().Clear();
  else
    FImage.BgPicture().Assign(*Value);
}

void Surface::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  FHost.AlignChanged();
}

void Surface::Repaint() {
  if (!FPainting) FHost.InvalidateControl(Client());
}

void Surface::SetBgMode(TBackgroundMode Value) {
  if (FImage.SetBgMode(Value) && FImage.BgPicture().HasGraphic()) Repaint();
}

void Surface::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (FAutoSize) AutoSizeToPicture();
}

void Surface::SetCenter(bool Value) {
  if (!FImage.SetCenter(Value)) return;
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FImage.Frame().IsEmpty()) Repaint();
  }
}

void Surface::SetStretch(bool Value) {
  if (FImage.SetStretch(Value) && !FImage.Frame().IsEmpty()) Repaint();
}

void Surface::SetStretchFine(bool Value) {
  if (FImage.SetStretchFine(Value) && !FImage.Frame().IsEmpty()) Repaint();
}

void Surface::SetColor(TColor Value) {
  if (FImage.SetColor(Value)) Repaint();
}

// ---- picture changes and placement -------------------------------------------------------

void Surface::PictureChanged() {
  // The pan and zoom draws from Picture: a new one ends it, the frame stays as it is.
  EndPanZoom();
  if (FTransition.Closing()) return;
  if (FPicture.HasGraphic() && FAutoSize) AutoSizeToPicture();
  if (OnChange) OnChange();
}

void Surface::BgPictureChanged() {
  FImage.BgPictureChanged();
  if (FImage.BgMode() != TBackgroundMode::bmNone) Repaint();
}

void Surface::AutoSizeToPicture() {
  if (FPicture.HasGraphic() && FAlign == TAlign::alNone) FHost.ResizeControl(FPicture.Width(), FPicture.Height());
}

void Surface::ClientResized() {
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FImage.Frame().IsEmpty()) Repaint();
  }
}

void Surface::CalcPictureRect() { FImage.PlaceFrame(FHost.ClientWidth(), FHost.ClientHeight()); }

void Surface::InvalidatePicture(const TRect& R) { InvalidatePicture(R, false); }

void Surface::InvalidatePicture(const TRect& R, bool withNextFrame) {
  const TRect r = MapPictureToControl(R, FImage.Layout(Client()), FImage.Center());
  if (FTransition.Closing()) return;
  if (FObserver != nullptr) FObserver->PictureInvalidated(*this, r);
  if (FTransition.CollectInvalid(R)) return;
  if (r.IsEmpty()) return;
  if (withNextFrame)
    FHost.InvalidateFrame(r);
  else
    FHost.InvalidateControl(r);
}

void Surface::Clear() {
  // Not while a frame is being drawn into the frame, nor during a transition.
  if (Animating() || FTransition.Drawing() || FImage.Frame().IsEmpty()) return;
  EndPanZoom();
  // The frame's storage goes too (outside memory is given back, and kept for the next one).
  FImage.DropFrame();
  FTransition.DropSpares();
  FHost.InvalidateControl(Client());
}

}  // namespace plume
