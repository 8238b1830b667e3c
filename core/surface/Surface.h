#pragma once
// The picture surface's own logic, free of any window system: the picture and background
// it shows, its frame bitmap FScreen, and the transition run with its pacing. A window
// (the Qt widget, the Win32 window) owns one: it reports its size, forwards paints and
// puts on screen the pieces the surface names; the surface asks it to repaint through
// SurfaceHost.
//
// The surface always shows FScreen, which only transitions write: assigning Picture
// changes nothing on screen until Execute runs a transition to it. Every call comes from
// the main thread; the animation thread only paces a run, asking the main thread through
// the host's call queue to draw each frame.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/engine/Bitmap.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/PanZoom.h"
#include "core/engine/Picture.h"
#include "core/engine/StyleTable.h"
#include "core/engine/SurfaceBuffer.h"
#include "platform/MainThreadQueue.h"
#include "platform/Random.h"

namespace plume {

class TAnimateThread;

enum TThreadPriority : uint8_t {
  tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical
};

// alClient keeps the surface covering its parent's whole client area.
enum class TAlign : uint8_t { alNone, alClient };

// Where a transition stands. Written only on the main thread; the animation thread reads
// it to know when to end.
enum class TransitionState : uint8_t {
  Idle,      // nothing runs; no transition bitmaps
  Threaded,  // the animation thread steps the run
  Looped,    // Execute's loop steps the run on the calling thread
  Manual,    // open with Manual on: moved only through SetProgress
  Stopping,  // Stop is ending the run
  Closing,   // the surface is going away: a run still open ends without events
};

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

// One piece of the control image and where its pixels are: the area (control
// coordinates) shows `Source` from (SourceX, SourceY) on, unscaled.
struct SurfacePiece {
  TRect Area;
  const Bitmap* Source = nullptr;
  int32_t SourceX = 0, SourceY = 0;
};

class Surface {
  friend class TAnimateThread;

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
  TPicture& BgPicture() { return FBgPicture; }
  void SetBgPicture(const TPicture* Value);
  TBackgroundMode BgMode() const { return FBgMode; }
  void SetBgMode(TBackgroundMode Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool StretchFine() const { return FStretchFine; }
  void SetStretchFine(bool Value);
  bool Threaded() const { return FThreaded; }
  void SetThreaded(bool Value) { FThreaded = Value; }
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
  bool Manual() const { return FManual; }
  void SetManual(bool Value);
  TShowStyle Style() const { return FStyle; }
  void SetStyle(TShowStyle Value) { FStyle = Value; }
  uint16_t Step() const { return FStep; }
  void SetStep(uint16_t Value);  // brought into 1..100
  uint16_t Delay() const { return FDelay; }
  void SetDelay(uint16_t Value) { FDelay = Value; }
  bool Reverse() const { return FReverse; }
  void SetReverse(bool Value) { FReverse = Value; }
  uint8_t Progress() const { return FProgress; }
  void SetProgress(int Value);
  TColor Color() const { return FColor; }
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
  // Ends a running transition at once, keeping the current frame; no OnComplete.
  // Returns after the animation thread has finished (from inside a frame it cannot wait:
  // the thread is then let go and ends by itself).
  void Stop();
  // Discards the displayed picture (not during a transition or a frame).
  void Clear();
  TransitionState State() const { return FState; }
  bool Animating() const;

  void CalcPictureRect();
  void InvalidatePicture(const TRect& R);  // R in picture (FScreen) coordinates
  void AutoSizeToPicture();

  // The window's client size changed (it reports it, including after ResizeControl).
  void ClientResized();

  // Where the frame's pixels live: memory the window shows without a copy (the host keeps
  // it until it calls this again; null: the heap). The frame on display is kept.
  void SetFrameMemory(PixelMemory* memory);

  // The frame on display and the transition's bitmaps (null while idle).
  const Bitmap& Screen() const { return FScreen; }
  const Bitmap* OldScreen() const { return FOldScreen.get(); }
  const Bitmap* NewPicture() const { return FIncoming; }
  TRect PicRect() const { return FPicRect; }
  // The window's client area (control coordinates).
  TRect ClientArea() const { return Client(); }
  // The generator the random styles draw from (the program's own by default).
  void SetRandom(Random& Generator) { FRandom = &Generator; }
  Random& RandomSource() { return *FRandom; }
  // For measuring a show: frames drawn and transitions completed since construction, how
  // long the last completed one took from Execute to its end, and the processor time of
  // the whole process during completed transitions (their frames, not picture loading).
  uint64_t FramesDrawn() const { return FFramesDrawn; }
  uint64_t TransitionsCompleted() const { return FTransitionsCompleted; }
  int64_t LastTransitionMs() const { return FLastTransitionMs; }
  int64_t TransitionCpuMicroseconds() const { return FTransitionCpuUs; }
  // (An installed ShowObserver hears of each completed transition and of the close.)

  // ---- the held picture's slow pan and zoom ---------------------------------------------
  // Between transitions, with the frame showing Picture whole: BeginPanZoom readies it (its
  // scratch sized once per picture size), PanZoomFrame draws the view at `t` (0 ..
  // kPanZoomOne) of the interval into the frame and puts it on screen, EndPanZoom ends it.
  // The frame stays as last drawn, so the next transition starts from what is on screen.
  // A transition, a new Picture, Clear and Close end it too. Returns false when the frame
  // is not the held picture (a transition runs, or nothing is shown).
  bool BeginPanZoom(TPanCorner Corner);
  void PanZoomFrame(uint32_t t);
  void EndPanZoom();
  bool PanZooming() const { return FPanZoom; }
  // For measuring: pan-and-zoom frames drawn, and the processor time of the whole process
  // from each BeginPanZoom to its end.
  uint64_t PanZoomFramesDrawn() const { return FPanZoomFrames; }
  int64_t PanZoomCpuMicroseconds() const { return FPanZoomCpuUs; }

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
  static constexpr int kMaxPieces = 5;
  int PiecesOf(const TRect& area, std::array<SurfacePiece, kMaxPieces>& out);

  int32_t HostPixelsPerInch() const { return FHost.PixelsPerInch(); }

 private:
  // With `withNextFrame`, what is marked is put on screen with the frame drawn next.
  void InvalidatePicture(const TRect& R, bool withNextFrame);
  // Picture is about to change: a run reading its graphic takes a copy first.
  void KeepIncomingPicture();
  void PictureChanged();
  void BgPictureChanged();
  void Repaint();  // the whole control, unless painting
  TRect Client() const { return TRect{0, 0, FHost.ClientWidth(), FHost.ClientHeight()}; }
  void PrepareTransition();
  void Animate();
  void DrawFrame();
  int NextProgress() const;
  bool AtEndValue() const;
  // The animation thread's requests, on the main thread.
  bool ThreadShouldStop() const;
  void NextFrameFromThread();
  void AnimationDone(TAnimateThread* Sender);
  void ReleaseTransition();
  void ReapThreads(bool wait);
  SurfaceLook Look() const;
  PictureLayout Layout() const;
  void ComposeBuffer();
  bool BufferCurrent() const;

  SurfaceHost& FHost;

  // Fields in the order of the published properties.
  TPicture FPicture;
  TPicture FBgPicture;
  TBackgroundMode FBgMode = TBackgroundMode::bmTiled;
  bool FAutoSize = true;
  bool FCenter = false;
  bool FStretch = false;
  bool FStretchFine = false;
  bool FThreaded = true;
  TThreadPriority FThreadPriority = tpNormal;
  // Read by the animation thread without a lock: single values written by the main thread.
  std::atomic<bool> FManual{false};
  TShowStyle FStyle = 101;
  uint16_t FStep = 4;
  std::atomic<uint16_t> FDelay{30};
  std::atomic<uint8_t> FProgress{0};
  std::atomic<bool> FReverse{false};
  std::atomic<TransitionState> FState{TransitionState::Idle};

  Bitmap FScreen;
  TAnimateThread* FThread = nullptr;  // the thread stepping the run, if any
  bool FPainting = false;
  std::unique_ptr<Bitmap> FOldScreen;
  // The incoming picture a run reads: Picture's own graphic, or FNewPicture, a copy taken
  // when Picture changes during the run.
  const Bitmap* FIncoming = nullptr;
  std::unique_ptr<Bitmap> FNewPicture;
  // The last transition's bitmaps, kept for the next one: allocating and first touching
  // two screen-sized bitmaps costs more than all the frames of a quick style.
  std::unique_ptr<Bitmap> FSpareOldScreen;
  std::unique_ptr<Bitmap> FSpareNewPicture;
  std::unique_ptr<Bitmap> TransitionBitmap(std::unique_ptr<Bitmap>& spare) const;
  TRect FPicRect{};

  TColor FColor = 0;
  TAlign FAlign = TAlign::alNone;
  int FFrameDepth = 0;  // frames being composed (a handler inside one may call Stop)
  // What the frame being composed invalidated (picture coordinates), repainted when it
  // ends only where it changed pixels; a few rectangles, merged past that.
  TouchedArea FFrameInvalid{};
  void RepaintChanged(const TouchedArea& damage);
  // Dropped by the destructor, so a looped run pumping messages notices it went away.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  Random* FRandom;
  std::unique_ptr<FrameComposer> FComposer;
  FrameHooks FHooks;
  uint64_t FFramesDrawn = 0;
  uint64_t FTransitionsCompleted = 0;
  int64_t FLastTransitionMs = 0;
  std::chrono::steady_clock::time_point FTransitionStart;
  int64_t FTransitionCpuStart = 0;
  int64_t FTransitionCpuUs = 0;
  uint64_t FScreenGeneration = 0;  // counts every change of FScreen
  bool FPanZoom = false;
  TPanCorner FPanCorner = TPanCorner::TopLeft;
  TPanZoomScratch FPanScratch;
  uint64_t FPanZoomFrames = 0;
  int64_t FPanZoomCpuStart = 0;
  int64_t FPanZoomCpuUs = 0;

  // The control image: colour, background picture and the frame. Outside the picture
  // rectangle it holds what is shown there; inside, painting reads FScreen itself, so the
  // frame's pixels are copied in only when a transition takes its snapshot (or for a
  // stretched frame, which is composed whole).
  struct BufferKey {
    TColor Color = 0;
    TBackgroundMode BgMode = TBackgroundMode::bmNone;
    uint64_t BgGeneration = 0;
    PictureLayout Layout;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    bool operator==(const BufferKey& o) const {
      return Color == o.Color && BgMode == o.BgMode && BgGeneration == o.BgGeneration &&
             Layout.PicRect == o.Layout.PicRect && Layout.Client == o.Layout.Client &&
             Layout.Stretch == o.Layout.Stretch && Layout.StretchFine == o.Layout.StretchFine &&
             ScreenWidth == o.ScreenWidth && ScreenHeight == o.ScreenHeight;
    }
  };
  BufferKey KeyOf(const SurfaceLook& look) const;
  Bitmap FBuffer;
  BufferKey FBufferKey;
  bool FBufferValid = false;
  uint64_t FBufferGeneration = 0;  // FScreenGeneration when FBuffer was composed
  uint64_t FBgGeneration = 0;
  // The pause mark on display: where, what it covers, and the frame it was drawn into.
  TRect FMarkArea{};
  Bitmap FMarkCovered;
  uint64_t FMarkGeneration = 0;
  // Threads not yet joined: the running one (FThread) and any that are ending.
  std::vector<std::unique_ptr<TAnimateThread>> FThreads;
};

}  // namespace plume
