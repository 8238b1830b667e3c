#pragma once
// The picture surface: a plain child widget (no native window of its own) that shows one
// picture over a background and plays an animated transition to the next one.
//
// The surface always paints its own frame bitmap FScreen, which only transitions write:
// assigning Picture changes nothing on screen until Execute runs a transition to it.
// All frame drawing happens on the main thread; the animation thread only paces it.
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Plumescreen/engine/Bitmap.h"
#include "Plumescreen/engine/DrawFrame.h"
#include "Plumescreen/engine/Picture.h"
#include "Plumescreen/engine/StyleTable.h"
#include "Plumescreen/engine/SurfaceBuffer.h"
#include "Plumescreen/loader/TextPainter.h"
#include "platform/Random.h"

namespace plume {

class TCustomPlumescreen;
class TAnimateThread;

enum TThreadPriority : uint8_t {
  tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical
};

// alClient keeps the surface covering its parent's whole client area.
enum class TAlign : uint8_t { alNone, alClient };

using TNotifyEvent = std::function<void(TCustomPlumescreen* Sender)>;
// Picture is the incoming picture, Screen the frame being composed (the handler may draw).
using TCustomDrawEvent =
    std::function<void(TCustomPlumescreen* Sender, const Bitmap& Picture, Bitmap& Screen)>;
using TMouseEvent =
    std::function<void(TCustomPlumescreen* Sender, Qt::MouseButton Button, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TCustomPlumescreen* Sender, int X, int Y)>;

class TCustomPlumescreen : public QWidget {
  friend class TAnimateThread;

 public:
  explicit TCustomPlumescreen(QWidget* Owner = nullptr);
  ~TCustomPlumescreen() override;
  TCustomPlumescreen(const TCustomPlumescreen&) = delete;
  TCustomPlumescreen& operator=(const TCustomPlumescreen&) = delete;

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

  // ---- events -------------------------------------------------------------------------
  TNotifyEvent OnChange, OnProgress, OnComplete;
  TCustomDrawEvent OnCustomDraw;
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TCustomDrawEvent OnBeforeNewFrame, OnAfterNewFrame;
  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // ---- operations ---------------------------------------------------------------------
  // Starts a transition from what the surface shows to Picture. Ignored during a
  // transition or without a picture. Returns at once when Threaded or Manual, else when
  // the transition has ended; an error while preparing or drawing ends the transition
  // (no OnComplete) and reaches the caller.
  void Execute();
  // Ends a running transition at once, keeping the current frame; no OnComplete.
  // Returns after the animation thread has finished.
  void Stop();
  // Discards the displayed picture (not during a transition).
  void Clear();
  bool Animating() const { return FAnimating; }
  // Loads and prepares a picture file into Picture; never raises.
  void LoadFromFile(const std::string& FileName);
  // The same for a picture already in memory, decoded by the extension of FileName.
  void LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName);

  void CalcPictureRect();
  void InvalidatePicture(const TRect& R);  // R in picture (FScreen) coordinates
  void AutoSizeToPicture();

  // The frame on display and the transition's bitmaps (null while idle).
  const Bitmap& Screen() const { return FScreen; }
  const Bitmap* OldScreen() const { return FOldScreen.get(); }
  const Bitmap* NewPicture() const { return FNewPicture.get(); }
  const Bitmap& Buffer() const { return FBuffer; }
  TRect PicRect() const { return FPicRect; }
  // The generator the random styles draw from (the program's own by default).
  void SetRandom(Random& Generator) { FRandom = &Generator; }

  // Every rectangle invalidated, in parent coordinates, while logging is on (for tests).
  bool FLogInvalidations = false;
  std::vector<TRect> FInvalidationLog;

  // ---- preparation fields, set by the caller before LoadFromFile -----------------------
  TRect FImageRect{};
  bool FPrepareOnLoad = true;
  uint8_t FImageSize = 0;                 // 0 shrink to fit, 1 unscaled and cut, 2 scale
  std::unique_ptr<TPicture> FLastPicture;
  bool FPreviewMode = false;
  std::string FCaption;
  FontDescription FCaptionFont;
  TColor FCaptionColor = 0;               // caption text colour (the font carries none)
  uint8_t FCaptionPosition = 0;           // 0 none .. 5 at (FCaptionX, FCaptionY)
  int32_t FCaptionX = 0, FCaptionY = 0;
  bool FRandomPosition = false;
  bool FTransparentMode = false;          // Paint leaves FTransparentColor undrawn
  TColor FTransparentColor = 0;
  uint8_t FBackMode = 0;                  // 0 colour, 1 tiled, 2 stretched FBackPicture
  std::unique_ptr<TPicture> FBackPicture;

 protected:
  virtual void PictureChanged();
  void BgPictureChanged();
  virtual void Paint();
  void AnimationDone(TAnimateThread* Sender);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PrepareTransition();
  void Animate();
  void DrawFrame();
  int NextProgress() const;
  bool AtEndValue() const;
  void ReleaseTransition();
  void RepaintPending();
  void ComposeBuffer();
  SurfaceLook Look() const;
  PictureLayout Layout() const;
  void ReapThreads(bool wait);
  void FollowParent();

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
  bool FAnimating = false;

  Bitmap FScreen;
  TAnimateThread* FThread = nullptr;
  bool FPainting = false;
  Bitmap FBuffer;
  std::atomic<bool> FStopping{false};
  std::unique_ptr<Bitmap> FOldScreen;
  std::unique_ptr<Bitmap> FNewPicture;
  TRect FPicRect{};

  TColor FColor = 0;
  TAlign FAlign = TAlign::alNone;
  bool FDestroying = false;
  bool FInFrame = false;          // a frame is being composed (handlers may call Stop)
  bool FReleasePending = false;   // the transition ended inside a frame; free it after
  bool FServingThread = false;    // running a call the animation thread waits for
  std::mutex FScreenLock;  // held while a frame is drawn into FScreen
  Random* FRandom;
  std::unique_ptr<FrameComposer> FComposer;
  FrameHooks FHooks;
  QRegion FPendingRepaint;
  // What the control image in FBuffer was composed from, apart from the frame's pixels
  // (frames report their changes by invalidation). While it matches, a paint recomposes
  // only the area it repaints.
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
  BufferKey FBufferKey;
  bool FBufferValid = false;
  uint64_t FBgGeneration = 0;
  TRect FPaintArea{};  // the area the paint in progress repaints
  // Threads not yet joined: the running one (FThread) and any that are ending.
  std::vector<std::unique_ptr<TAnimateThread>> FThreads;
};

// The surface as the slide show uses it.
class TPlumescreen : public TCustomPlumescreen {
 public:
  using TCustomPlumescreen::TCustomPlumescreen;
};

}  // namespace plume
