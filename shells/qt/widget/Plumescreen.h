#pragma once
// The picture surface as a Qt widget: a plain child widget (no native window of its own)
// over the core surface (core/surface/PictureSurface.h), which holds the picture,
// its loading, the background and the transition run. The widget forwards its size,
// input and paints, and puts the surface's pixels on screen.
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/surface/PictureSurface.h"

namespace plume {

class TCustomPlumescreen;
class SharedFrame;

using TNotifyEvent = std::function<void(TCustomPlumescreen* Sender)>;
// Picture is the incoming picture, Screen the frame being composed (the handler may draw).
using TCustomDrawEvent =
    std::function<void(TCustomPlumescreen* Sender, const Bitmap& Picture, Bitmap& Screen)>;
using TMouseEvent =
    std::function<void(TCustomPlumescreen* Sender, Qt::MouseButton Button, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TCustomPlumescreen* Sender, int X, int Y)>;

// An event of the core surface as the widget publishes it: a handler assigned here runs
// with the widget as sender; an empty one leaves the core's event empty (unassigned
// events are skipped, and frame hooks count as absent).
template <typename... Args>
class TSurfaceEvent {
 public:
  using Handler = std::function<void(TCustomPlumescreen*, Args...)>;
  TSurfaceEvent(TCustomPlumescreen* sender, std::function<void(Args...)>& target) : sender_(sender), target_(target) {}
  TSurfaceEvent(const TSurfaceEvent&) = delete;
  TSurfaceEvent& operator=(const TSurfaceEvent&) = delete;

  TSurfaceEvent& operator=(Handler handler) {
    handler_ = std::move(handler);
    if (handler_)
      target_ = [this](Args... args) { handler_(sender_, args...); };
    else
      target_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(handler_); }

 private:
  TCustomPlumescreen* sender_;
  std::function<void(Args...)>& target_;
  Handler handler_;
};

class TCustomPlumescreen : public QWidget, private SurfaceHost, public PictureSurface {
 public:
  explicit TCustomPlumescreen(QWidget* Owner = nullptr);
  ~TCustomPlumescreen() override;
  TCustomPlumescreen(const TCustomPlumescreen&) = delete;
  TCustomPlumescreen& operator=(const TCustomPlumescreen&) = delete;

  // ---- events -------------------------------------------------------------------------
  TSurfaceEvent<> OnChange{this, Surface::OnChange};
  TSurfaceEvent<> OnProgress{this, Surface::OnProgress};
  TSurfaceEvent<> OnComplete{this, Surface::OnComplete};
  TSurfaceEvent<const Bitmap&, Bitmap&> OnCustomDraw{this, Surface::OnCustomDraw};
  TSurfaceEvent<const Bitmap&, Bitmap&> OnBeforeNewFrame{this, Surface::OnBeforeNewFrame};
  TSurfaceEvent<const Bitmap&, Bitmap&> OnAfterNewFrame{this, Surface::OnAfterNewFrame};
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;


 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // SurfaceHost. The surface works in the device's pixels: the widget's size times its
  // whole-number pixel ratio (a monitor at scale 2 gets twice the pixels each way).
  int32_t ClientWidth() const override { return width() * scale_; }
  int32_t ClientHeight() const override { return height() * scale_; }
  int32_t PixelsPerInch() const override { return scale_ > 1 ? 96 * scale_ : 0; }
  void InvalidateControl(const TRect& r) override;
  void InvalidateFrame(const TRect& r) override;
  void RepaintNow() override;
  void ResizeControl(int32_t width, int32_t height) override;
  // alClient keeps the widget covering its parent.
  void AlignChanged() override;
  void ProcessMessages() override;
  MainThreadQueue& MainThread() override;

  void Paint(QPainter& painter, const QRegion& region);
  // Converts the region's pieces into `target`, the window's 32-bit image, where widget
  // coordinates sit `offset` away.
  void WritePieces(QImage& target, const QPoint& offset, const QRegion& region);
  // Puts a frame's changed region on screen from the frame callback: converted into the
  // window's backing store and flushed, without Qt's repaint. False when this window
  // cannot (keyed mode, a non-raster or scaled store, widgets over the surface).
  bool PresentFrame(const QRegion& region);
  // The same with no copy: the frame lives in memory the X server reads, and the pieces of
  // `local` (the widget's visible device pixels that changed) are sent to `window`, where
  // widget pixels sit `offset` away. False, with nothing sent, when a piece comes from
  // elsewhere.
  bool PutShared(const QRegion& local, QWindow& window, const QPoint& offset);
  // Wayland: shows the frame on a sub-surface over the picture rectangle, where it can lie
  // there whole and uncovered (false, and any sub-surface hidden, elsewhere).
  bool ShowOnSubsurface();
  // Commits the part of `local` (device pixels) inside the picture to the sub-surface, and
  // returns the rest.
  QRegion CommitToSubsurface(const QRegion& local);
  // Takes the sub-surface off the window, which then paints the picture again itself.
  void HideSubsurface();
  // Whether a visible widget of ours or stacked above us lies in `area` (widget pixels).
  bool Covered(const QRect& area) const;
  // Whether a native window lies between this widget and its top-level window.
  bool NativeWindowBetween() const;
  // Hears the top-level window's exposes and hiding.
  void WatchWindow(QWindow& window);
  void PaintKeyed(QPainter& painter, const QRegion& region);
  void FollowParent();
  // The device pixels of a region of the widget, and the widget's region that covers a
  // region of device pixels.
  QRegion ToDevice(const QRegion& logical) const;
  QRegion ToLogical(const QRegion& device) const;
  QRect ToLogical(const QRect& device) const;
  // Takes the window's pixel ratio when it is a whole number; any other ratio is left to
  // the toolkit, which scales what is drawn at the widget's size.
  void FollowPixelRatio();

  int scale_ = 1;  // device pixels per widget pixel
  QRegion FPendingRepaint;  // widget pixels
  QRegion FPendingFrame;  // a frame's changed rectangles (device pixels), until RepaintNow
  QImage FKeyed;  // transparent-colour mode: one piece, keyed, before it is drawn
  // The frame's memory shared with the display server, where there is one. What went to
  // the window from there (device pixels) is not in the window's own image yet: an X
  // expose, which Qt answers from that image, repaints it first, as does taking the Wayland
  // sub-surface away.
  std::unique_ptr<SharedFrame> FShared;
  QRegion FStaleInStore;
  QPointer<QWindow> FExposeWatch;
};

// The surface as the slide show uses it.
class TPlumescreen : public TCustomPlumescreen {
 public:
  using TCustomPlumescreen::TCustomPlumescreen;
};

}  // namespace plume
