// TMediaPlayer over Qt Multimedia.
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include "music/MediaPlayer.h"

namespace {

class TQtMediaPlayer final : public TMediaPlayer {
 public:
  TQtMediaPlayer() {
    player_.setAudioOutput(&output_);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &context_, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia && notifyPending_) PostNotify();
      if (status == QMediaPlayer::InvalidMedia) notifyPending_ = false;
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &context_,
                     [this](QMediaPlayer::Error, const QString&) { notifyPending_ = false; });
  }

  ~TQtMediaPlayer() override {
    notifyPending_ = false;
    player_.stop();
  }

  void Open() override {
    const QFileInfo file(QString::fromStdString(FileName));
    if (!file.isFile() || !file.isReadable()) throw std::runtime_error("media player: cannot open " + FileName);
    player_.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
  }

  void Play() override {
    notifyPending_ = true;
    player_.play();
  }

  void Stop() override {
    player_.stop();
    // The stopped play reports its end too, as a late notification.
    if (notifyPending_) PostNotify();
  }

  void Close() override {
    notifyPending_ = false;
    player_.setSource(QUrl());
  }

  bool Playing() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }

 private:
  void PostNotify() {
    notifyPending_ = false;
    // Queued on the context object: a notification never outlives the player.
    QMetaObject::invokeMethod(
        &context_, [this] {
          if (OnNotify) OnNotify();
        },
        Qt::QueuedConnection);
  }

  QObject context_;  // declared first: destroyed last, taking queued notifications with it
  QMediaPlayer player_;
  QAudioOutput output_;
  bool notifyPending_ = false;  // a play command is waiting for its notification
};

}  // namespace

std::unique_ptr<TMediaPlayer> CreateMediaPlayerOfShell() { return std::make_unique<TQtMediaPlayer>(); }
