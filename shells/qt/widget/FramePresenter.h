#pragma once
// One way to put the surface's frames on screen. The widget chooses one when its window is
// made or changes (another window, screen or scale), binds it to that window, and asks it
// to present each frame's damage; where it cannot show a frame, Qt's repaint does.
#include <QPoint>
#include <QRegion>

#include "core/engine/PixelStorage.h"

class QBackingStore;
class QEvent;
class QWidget;
class QWindow;

namespace plume {

class Surface;

// The widget a presenter works for.
class PresenterSite {
 public:
  virtual QWidget& Widget() = 0;
  virtual Surface& Frames() = 0;
  // Whether the frame is keyed (the transparent colour left undrawn): only Qt's paint
  // shows that.
  virtual bool Keyed() const = 0;
  // Makes the widget hear the window's events (expose, hide) and pass them on.
  virtual void Watch(QWindow& window) = 0;

 protected:
  ~PresenterSite() = default;
};

// A frame's changed pixels, once the widget found its window ready for them.
struct FrameDamage {
  QRegion Local;  // the widget's visible device pixels that changed
  QPoint Origin;  // the widget's corner in the window (the window's pixels)
  QWindow& Window;  // the top-level window, exposed
  QBackingStore& Store;  // its backing store
};

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Chosen for `window`, whose pixels are `scale` device pixels per widget pixel.
  virtual void Attach(QWindow& window, int scale) = 0;
  // Puts the damage on screen. False, with nothing shown: Qt is to repaint it.
  virtual bool Present(const FrameDamage& damage) = 0;
  // Qt painted `device` (the widget's device pixels) into the window's own image.
  virtual void Painted(const QRegion& device) { (void)device; }
  // An event of the watched window.
  virtual void WindowEvent(const QEvent& event) { (void)event; }
  // No longer chosen: what went to the screen past Qt's image of the window is Qt's again.
  virtual void Release() {}
  // Where the frame's pixels are to live so that this way shows them with no copy (kept
  // while the presenter lives); null: the heap.
  virtual PixelMemory* Memory() { return nullptr; }
};

}  // namespace plume
