#include "shells/qt/saver/PreviewForm.h"

#include <QCoreApplication>
#include <QShowEvent>
#include <QWindow>

#include "core/saver/PictureListSource.h"
#include "core/saver/RunPlumescreen.h"
#include "core/settings/SaverSetting.h"
#include "shells/qt/saver/ForeignWindow.h"
#include "core/entry/RunMode.h"
#include "shells/qt/QtShell.h"

namespace plume {

namespace {
// How often the parent is asked for its size and whether it still exists.
constexpr int kParentWatchMs = 250;
}  // namespace

TPreviewForm::TPreviewForm(QWidget* parent) : QWidget(parent), parentWindow_(ParentHandle) {
  setWindowTitle(QStringLiteral("PreviewForm"));
  AttachQtShell();
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setGeometry(kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
  CreateParams();
  FormCreate();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::CreateParams() {
  if (parentWindow_ == 0) return;
  if (!EmbedInto(*this, parentWindow_)) {
    // No such window (or an id X11 cannot hold): there is nowhere to draw, and embedding
    // a cut-down id could land in somebody else's window. Show nothing and end.
    parentWindow_ = 0;
    parentMissing_ = true;
    setAttribute(Qt::WA_DontShowOnScreen);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
  }
}

void TPreviewForm::FormCreate() {
  if (parentWindow_ == 0) return;
  // An X11 child window has no frame to push out of sight: it simply covers the parent
  // (EmbedInto placed it so).
  parentWatch_.setInterval(kParentWatchMs);
  connect(&parentWatch_, &QTimer::timeout, this, &TPreviewForm::WatchParent);
  parentWatch_.start();
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TPreviewForm::FormShow() {
  if (FRunner || parentMissing_) return;
  pictures_ = LonePictures(SaverSetting);
  FRunner = std::make_unique<TRunPlumescreen>(slideShowWindow_, SaverSetting, *pictures_,
                                              SlideShowPictureOptions(SaverSetting, true));
}

void TPreviewForm::WatchParent() {
  const auto size = QueryWindowSize(parentWindow_);
  if (!size) {
    // The window we were drawn into is gone, and with it the reason to run. The X server
    // has destroyed our own window with it, so closing the form alone may not be seen as
    // the last window closing: the run is ended outright.
    parentWatch_.stop();
    close();
    QCoreApplication::quit();
    return;
  }
  if (size->Width != width() || size->Height != height()) setGeometry(0, 0, size->Width, size->Height);
}

}  // namespace plume
