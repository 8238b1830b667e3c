// TMediaPlayer over Qt Multimedia.
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "log/Log.h"
#include "music/MediaPlayer.h"

struct TMediaPlayer::Backend {
  QMediaPlayer player;
  QAudioOutput output;
};

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent), backend_(std::make_unique<Backend>()) {
  backend_->player.setAudioOutput(&backend_->output);
  QObject::connect(&backend_->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia && notifyPending_) PostNotify();
    if (status == QMediaPlayer::InvalidMedia) notifyPending_ = false;
  });
  QObject::connect(&backend_->player, &QMediaPlayer::errorOccurred, this,
                   [this](QMediaPlayer::Error, const QString& message) {
                     notifyPending_ = false;
                     plume::Log("track failed: ", FileName, ": ", message.toStdString());
                   });
}

TMediaPlayer::~TMediaPlayer() {
  notifyPending_ = false;
  backend_->player.stop();
}

void TMediaPlayer::Open() {
  const QFileInfo file(QString::fromStdString(FileName));
  if (!file.isFile() || !file.isReadable()) throw std::runtime_error("media player: cannot open " + FileName);
  backend_->player.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void TMediaPlayer::Play() {
  notifyPending_ = true;
  backend_->player.play();
}

void TMediaPlayer::Stop() {
  backend_->player.stop();
  // The stopped play reports its end too, as a late notification.
  if (notifyPending_) PostNotify();
}

void TMediaPlayer::Close() {
  notifyPending_ = false;
  backend_->player.setSource(QUrl());
}

bool TMediaPlayer::Playing() const { return backend_->player.playbackState() == QMediaPlayer::PlayingState; }

void TMediaPlayer::PostNotify() {
  notifyPending_ = false;
  QMetaObject::invokeMethod(
      this, [this] {
        if (OnNotify) OnNotify(this);
      },
      Qt::QueuedConnection);
}
