#pragma once
// Shared set-up for the surface tests: an application object for the offscreen platform,
// a host window with a surface in it, and a recorder of the surface's events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

#include "core/engine/SamplePictures.h"
#include "core/surface/ShowObserver.h"
#include "shells/qt/widget/Plumescreen.h"

namespace plume::testing_support {

// The application object, made on first use; a suite may delete it (before stopping the
// display it runs on) and the next use makes a new one.
inline QApplication& App() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "plume-widget-test";
  static char* argv[] = {name, nullptr};
  return *new QApplication(argc, argv);
}

inline TPicture PictureOf(const Bitmap& b) {
  TPicture p;
  p.Assign(b);
  return p;
}

// Pumps events until `done` holds; gives up after `limitMs` (a safety net, not a timing check).
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Every rectangle InvalidatePicture marks on one surface, in its parent's coordinates, while
// the log lives (it watches that surface alone).
class InvalidationLog final : public ShowObserver {
 public:
  explicit InvalidationLog(TPlumescreen& surface) : surface_(surface) { surface.SetShowObserver(this); }
  ~InvalidationLog() override { surface_.SetShowObserver(nullptr); }
  void PictureInvalidated(const Surface& s, const TRect& r) override {
    if (&s == static_cast<const Surface*>(&surface_)) rects.push_back(Offset(r, surface_.x(), surface_.y()));
  }
  std::vector<TRect> rects;

 private:
  TPlumescreen& surface_;
};

class SurfaceTest : public ::testing::Test {
 protected:
  static constexpr TColor kColor = RGB(10, 20, 30);

  void SetUp() override {
    App();
    host = std::make_unique<QWidget>();
    host->resize(500, 400);
    surface = new TPlumescreen(host.get());
    surface->move(10, 20);
    surface->SetColor(kColor);
    surface->SetAutoSize(false);
    surface->resize(40, 30);
    surface->SetDelay(0);
    surface->SetThreaded(false);
    surface->SetRandom(rng);
    surface->OnProgress = [this](TCustomPlumescreen* s) { progress.push_back(s->Progress()); };
    surface->OnComplete = [this](TCustomPlumescreen*) { ++completed; };
  }

  void Show(const Bitmap& b) {
    const TPicture p = PictureOf(b);
    surface->SetPicture(&p);
  }

  // Runs a whole transition to `b` on the calling thread.
  void RunTo(const Bitmap& b, int style = 5) {
    Show(b);
    surface->SetStyle(static_cast<TShowStyle>(style));
    surface->Execute();
  }

  Random rng{3};
  std::unique_ptr<QWidget> host;
  TPlumescreen* surface = nullptr;  // owned by host
  std::vector<int> progress;
  int completed = 0;
  const Bitmap A = MakeSamplePicture(40, 30, 0);
  const Bitmap B = MakeSamplePicture(40, 30, 1);
};

inline std::vector<int> Range(int first, int last, int step) {
  std::vector<int> v;
  for (int p = first; step > 0 ? p <= last : p >= last; p += step) v.push_back(p);
  return v;
}

}  // namespace plume::testing_support
