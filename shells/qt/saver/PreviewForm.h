#pragma once
// The preview window: a child of the X11 window whose id the command line gave, covering
// it and following its size, running the slide show with the preview flag set. Without a
// parent id it is an ordinary small window. It ends when its parent window goes away.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "shells/qt/saver/QtSlideShowWindow.h"

namespace plume {

class PictureSource;
class TRunPlumescreen;

class TPreviewForm : public QWidget {
  Q_OBJECT

 public:
  // Reads ParentHandle and SaverSetting; the caller shows the form.
  explicit TPreviewForm(QWidget* parent = nullptr);
  ~TPreviewForm() override;

  TRunPlumescreen* Runner() const { return FRunner.get(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateParams();
  void FormCreate();
  void FormShow();
  // Follows the parent's size; closes the preview once the parent is gone.
  void WatchParent();

  uint64_t parentWindow_ = 0;
  bool parentMissing_ = false;  // a parent id was given but names no window
  QtSlideShowWindow slideShowWindow_{*this};
  std::unique_ptr<PictureSource> pictures_;  // outlives the driver that takes from it
  std::unique_ptr<TRunPlumescreen> FRunner;
  QTimer parentWatch_;
};

// The design size and place of the preview window when it has no parent.
inline constexpr int kPreviewLeft = 235, kPreviewTop = 129, kPreviewWidth = 517, kPreviewHeight = 392;

}  // namespace plume
