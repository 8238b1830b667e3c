#pragma once
// The picture surface as a Qt widget: a plain child widget (no native window of its own)
// over the core surface (core/surface/PictureSurface.h), which holds the picture,
// its loading, the background and the transition run. The widget forwards its size,
// input and paints, and puts the surface's pixels on screen through the presenter it
// chooses for its window (FramePresenter.h).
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
#include "shells/qt/widget/BackingStorePresenter.h"
#include "shells/qt/widget/FramePresenter.h"

namespace plume {

class TCustomPlumescreen;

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

class TCustomPlumescreen : public QWidget, private SurfaceHost, private PresenterSite, public PictureSurface {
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
  void showEvent(QShowEvent* event) override;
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

  // PresenterSite.
  QWidget& Widget() override { return *this; }
  Surface& Frames() override { return *this; }
  bool Keyed() const override { return PictureOptions().TransparentMode; }
  void Watch(QWindow& window) override;

  void Paint(QPainter& painter, const QRegion& region);
  // Puts a frame's changed region (device pixels) on screen from the frame callback, by
  // the chosen presenter, without Qt's repaint. False when this window cannot (keyed mode,
  // no presenter for the window, widgets over the surface...).
  bool PresentFrame(const QRegion& region);
  // Chooses the way to the screen for the widget's window as it is now (its scale, whether
  // there is one) and binds it there.
  void ChoosePresenter();
  void PaintKeyed(QPainter& painter, const QRegion& region);
  void FollowParent();
  // Takes the window's pixel ratio when it is a whole number; any other ratio is left to
  // the toolkit, which scales what is drawn at the widget's size.
  void FollowPixelRatio();

  int scale_ = 1;  // device pixels per widget pixel
  QRegion FPendingRepaint;  // widget pixels
  QRegion FPendingFrame;  // a frame's changed rectangles (device pixels), until RepaintNow
  QImage FKeyed;  // transparent-colour mode: one piece, keyed, before it is drawn
  // The ways to the screen: the backing store always; the display server's memory, where
  // there is one (its memory holds the frame's pixels). FPresenter is the one chosen for
  // FPresentWindow at FPresentRatio (null: Qt's repaint shows every frame).
  BackingStorePresenter FStore{static_cast<PresenterSite&>(*this)};
  std::unique_ptr<FramePresenter> FShared;
  FramePresenter* FPresenter = nullptr;
  QPointer<QWindow> FPresentWindow;
  qreal FPresentRatio = 0;
  QPointer<QWindow> FWatched;  // the window whose events go to the presenter
};

// The surface as the slide show uses it.
class TPlumescreen : public TCustomPlumescreen {
 public:
  using TCustomPlumescreen::TCustomPlumescreen;
};

}  // namespace plume
