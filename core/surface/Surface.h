#pragma once
// The picture surface's own logic, free of any window system: a façade over its parts. The
// control image (ControlImage: the frame, the look around it, the composed buffer) is what
// the control shows; a run (SurfaceRun: the transition, TransitionRun; the pan and zoom,
// PanZoomRun) is what moves the frame over time, one at a time. A window (the Qt widget, the
// Win32 window) owns a surface: it reports its size, forwards paints and puts on screen the
// pieces the surface names; the surface asks it to repaint through SurfaceHost.
//
// The surface always shows its frame, which only runs (and the pause mark) write: assigning
// Picture changes nothing on screen until Execute runs a transition to it. Every call comes
// from the main thread; the animation thread only paces a run, asking the main thread
// through the host's call queue to draw each frame.
#include <array>
#include <cstdint>
#include <functional>

#include "core/engine/Bitmap.h"
#include "core/engine/PanZoom.h"
#include "core/engine/Picture.h"
#include "core/engine/StyleTable.h"
#include "core/surface/ControlImage.h"
#include "core/surface/PanZoomRun.h"
#include "core/surface/TransitionRun.h"
#include "platform/MainThreadQueue.h"
#include "platform/Random.h"

namespace plume {

// alClient keeps the surface covering its parent's whole client area.
enum class TAlign : uint8_t { alNone, alClient };

// What the surface needs of the window it is shown in.
class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;
  // The control's client size now.
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // Marks `r` (control coordinates, not empty) for repainting, without erasing.
  virtual void InvalidateControl(const TRect& r) = 0;
  // Marks `r` (control coordinates, not empty) as changed by the frame just drawn;
  // RepaintNow follows unless the surface is painting. A window may put these pixels on
  // screen itself in RepaintNow instead of going through its own repaint.
  virtual void InvalidateFrame(const TRect& r) { InvalidateControl(r); }
  // Paints what is marked, now.
  virtual void RepaintNow() = 0;
  // Gives the control this client size (AutoSize); the window then reports it back.
  virtual void ResizeControl(int32_t width, int32_t height) = 0;
  // Align changed: with alClient the control covers its parent's client area from now on
  // and follows its size.
  virtual void AlignChanged() {}
  // Lets the application handle its pending messages (between frames of a looped run).
  virtual void ProcessMessages() = 0;
  virtual MainThreadQueue& MainThread() = 0;
  // The pixels per inch of the monitor the control shows on, for text sized in points;
  // 0 leaves it to the text painter (the system's density).
  virtual int32_t PixelsPerInch() const { return 0; }
};

class ShowObserver;

class Surface {
  // The runs draw into the frame and reach the host, the picture and the events.
  friend class TransitionRun;
  friend class PanZoomRun;

 public:
  using Notify = std::function<void()>;
  // Picture is the incoming picture, Screen the frame being composed (the handler may draw).
  using CustomDraw = std::function<void(const Bitmap& Picture, Bitmap& Screen)>;

  explicit Surface(SurfaceHost& host);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // ---- properties --------------------------------------------------------------------
  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  void SetPicture(const TPicture* Value);  // copies; null empties
  TPicture& BgPicture() { return FImage.BgPicture(); }
  void SetBgPicture(const TPicture* Value);
  TBackgroundMode BgMode() const { return FImage.BgMode(); }
  void SetBgMode(TBackgroundMode Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FImage.Center(); }
  void SetCenter(bool Value);
  bool Stretch() const { return FImage.Stretch(); }
  void SetStretch(bool Value);
  bool StretchFine() const { return FImage.StretchFine(); }
  void SetStretchFine(bool Value);
  bool Threaded() const { return FTransition.Threaded(); }
  void SetThreaded(bool Value) { FTransition.SetThreaded(Value); }
  TThreadPriority ThreadPriority() const { return FTransition.ThreadPriority(); }
  void SetThreadPriority(TThreadPriority Value) { FTransition.SetThreadPriority(Value); }
  bool Manual() const { return FTransition.Manual(); }
  void SetManual(bool Value) { FTransition.SetManual(Value); }
  TShowStyle Style() const { return FTransition.Style(); }
  void SetStyle(TShowStyle Value) { FTransition.SetStyle(Value); }
  uint16_t Step() const { return FTransition.Step(); }
  void SetStep(uint16_t Value) { FTransition.SetStep(Value); }  // brought into 1..100
  uint16_t Delay() const { return FTransition.Delay(); }
  void SetDelay(uint16_t Value) { FTransition.SetDelay(Value); }
  bool Reverse() const { return FTransition.Reverse(); }
  void SetReverse(bool Value) { FTransition.SetReverse(Value); }
  uint8_t Progress() const { return FTransition.Progress(); }
  void SetProgress(int Value) { FTransition.SetProgress(Value); }
  TColor Color() const { return FImage.Color(); }
  void SetColor(TColor Value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);

  // ---- events (the window binds them to its own, with itself as sender) ---------------
  Notify OnChange, OnProgress, OnComplete;
  CustomDraw OnCustomDraw, OnBeforeNewFrame, OnAfterNewFrame;

  // ---- operations ---------------------------------------------------------------------
  // Starts a transition from what the surface shows to Picture. Ignored during a
  // transition or without a picture. Returns at once when Threaded or Manual, else when
  // the transition has ended; an error while preparing or drawing ends the transition
  // (no OnComplete) and reaches the caller.
  void Execute();
  // Ends the run under way: a transition at once, keeping the current frame, with no
  // OnComplete; the pan and zoom where it is. Returns after the animation thread has
  // finished (from inside a frame it cannot wait: the thread is then let go and ends by
  // itself).
  void Stop();
  // Discards the displayed picture (not during a transition or a frame).
  void Clear();
  TransitionState State() const { return FTransition.State(); }
  bool Animating() const { return FTransition.Animating(); }

  void CalcPictureRect();
  void InvalidatePicture(const TRect& R);  // R in picture (FScreen) coordinates
  void AutoSizeToPicture();

  // The window's client size changed (it reports it, including after ResizeControl).
  void ClientResized();

  // Where the frame's pixels live: memory the window shows without a copy (the host keeps
  // it until it calls this again; null: the heap). The frame on display is kept.
  void SetFrameMemory(PixelMemory* memory) { FImage.Frame().PlaceIn(memory); }

  // The frame on display and the transition's bitmaps (null while idle).
  const Bitmap& Screen() const { return FImage.Frame(); }
  const Bitmap* OldScreen() const { return FTransition.OldScreen(); }
  const Bitmap* NewPicture() const { return FTransition.NewPicture(); }
  TRect PicRect() const { return FImage.PicRect(); }
  // The window's client area (control coordinates).
  TRect ClientArea() const { return Client(); }
  // The generator the random styles draw from (the program's own by default).
  void SetRandom(Random& Generator) { FRandom = &Generator; }
  Random& RandomSource() { return *FRandom; }
  // For measuring a show: frames drawn and transitions completed since construction, how
  // long the last completed one took from Execute to its end, and the processor time of
  // the whole process during completed transitions (their frames, not picture loading).
  uint64_t FramesDrawn() const { return FTransition.FramesDrawn(); }
  uint64_t TransitionsCompleted() const { return FTransition.TransitionsCompleted(); }
  int64_t LastTransitionMs() const { return FTransition.LastTransitionMs(); }
  int64_t TransitionCpuMicroseconds() const { return FTransition.TransitionCpuMicroseconds(); }
  // The watcher of this surface's show (null: none, the default): it hears of each
  // completed transition, each invalidation and the close. It must outlive the surface or
  // be taken off before it goes.
  void SetShowObserver(ShowObserver* observer) { FObserver = observer; }

  // ---- the held picture's slow pan and zoom ---------------------------------------------
  // Between transitions, with the frame showing Picture whole: BeginPanZoom readies it (its
  // scratch sized once per picture size), PanZoomFrame draws the view at `t` (0 ..
  // kPanZoomOne) of the interval into the frame and puts it on screen, EndPanZoom ends it.
  // The frame stays as last drawn, so the next transition starts from what is on screen.
  // A transition, Stop, a new Picture, Clear and Close end it too. Returns false when the
  // frame is not the held picture (a transition runs, or nothing is shown).
  bool BeginPanZoom(TPanCorner Corner);
  void PanZoomFrame(uint32_t t);
  void EndPanZoom();
  bool PanZooming() const { return FRun == &FPanZoom; }
  // For measuring: pan-and-zoom frames drawn, and the processor time of the whole process
  // from each BeginPanZoom to its end.
  uint64_t PanZoomFramesDrawn() const { return FPanZoom.FramesDrawn(); }
  int64_t PanZoomCpuMicroseconds() const { return FPanZoom.CpuMicroseconds(); }

  // Ends every run and waits for the animation threads, serving their calls; afterwards the
  // surface starts nothing. A window calls it before it goes, so that no call reaches it
  // half destroyed; the destructor calls it too.
  void Close();

  // ---- the pause mark ----------------------------------------------------------------------
  // A small mark the show draws over its frame for a moment, in the top right corner: two
  // bars (held) or a triangle (going on). Its pixels go into the frame, what they cover is
  // kept, and HideMark puts that back. Only between transitions: false, nothing drawn, while
  // one runs; a transition must not start with the mark on (HideMark first).
  enum class Mark : uint8_t { Pause, Play };
  bool ShowMark(Mark mark);
  void HideMark();

  // ---- painting ------------------------------------------------------------------------
  // While the window paints: the surface then asks for no repaints (they would be lost).
  void BeginPaint() { FPainting = true; }
  void EndPaint() { FPainting = false; }
  bool Painting() const { return FPainting; }
  // Where the pixels of `area` (control coordinates) come from: the frame inside the
  // picture rectangle, the background elsewhere. At most five pieces, covering the part
  // of `area` inside the client exactly once. The background is composed again only when
  // what it is made of changed; nothing else is copied.
  static constexpr int kMaxPieces = ControlImage::kMaxPieces;
  int PiecesOf(const TRect& area, std::array<SurfacePiece, kMaxPieces>& out) {
    return FImage.PiecesOf(area, Client(), out);
  }

  int32_t HostPixelsPerInch() const { return FHost.PixelsPerInch(); }

 private:
  // The one place the current run changes. The run under way ends first (with `how`),
  // unless it holds the frame and `next` is another run: a transition under way is ended
  // only by Stop or Close, never by starting something else. Then `next` (null: none)
  // begins; true when it did and is the current run. So a step (a new transition, Stop,
  // Clear, Close, a new Picture) ends the pan and zoom, and the pan and zoom begins only
  // once the transition before it has ended (RunEnded), from its OnComplete on.
  bool SwitchRun(SurfaceRun* next, RunEnd how = RunEnd::Step);
  // `run` ended by itself (a transition at its end, or stopped): the surface has no run.
  void RunEnded(const SurfaceRun& run);
  // True when no run holds the frame and none is being drawn: another run may begin.
  bool FrameFree() const { return !FTransition.Animating() && !FTransition.Closing() && !FTransition.Drawing(); }
  // With `withNextFrame`, what is marked is put on screen with the frame drawn next.
  void InvalidatePicture(const TRect& R, bool withNextFrame);
  // A run redrew the whole frame: it goes on screen.
  void WholeFrameDrawn();
  void PictureChanged();
  void BgPictureChanged();
  void Repaint();  // the whole control, unless painting
  TRect Client() const { return TRect{0, 0, FHost.ClientWidth(), FHost.ClientHeight()}; }

  SurfaceHost& FHost;
  TPicture FPicture;
  bool FAutoSize = true;
  TAlign FAlign = TAlign::alNone;
  bool FPainting = false;
  Random* FRandom;
  ShowObserver* FObserver = nullptr;
  ControlImage FImage;
  TransitionRun FTransition{*this};
  PanZoomRun FPanZoom{*this};
  SurfaceRun* FRun = nullptr;  // the current run, if any
  // The pause mark on display: where, what it covers, and the frame it was drawn into.
  TRect FMarkArea{};
  Bitmap FMarkCovered;
  uint64_t FMarkGeneration = 0;
};

}  // namespace plume
