// The Qt shell's sound-file player, over Qt Multimedia.
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include "core/log/Log.h"
#include "shells/qt/music/QtMusicShell.h"

namespace plume {
namespace {

class QtSoundFilePlayer final : public SoundFilePlayer {
 public:
  explicit QtSoundFilePlayer(std::function<void()> onEnded) : onEnded_(std::move(onEnded)) {
    player_.setAudioOutput(&output_);
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &context_, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia && notifyPending_) PostNotify();
      if (status == QMediaPlayer::InvalidMedia) notifyPending_ = false;
    });
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &context_,
                     [this](QMediaPlayer::Error, const QString& message) {
                       notifyPending_ = false;
                       Log("track failed: ", fileName_, ": ", message.toStdString());
                     });
  }

  ~QtSoundFilePlayer() override {
    notifyPending_ = false;
    player_.stop();
  }

  bool Open(const std::string& path, std::string& error) override {
    Close();
    const QFileInfo file(QString::fromStdString(path));
    if (!file.isFile() || !file.isReadable()) {
      error = "not a readable file";
      return false;
    }
    fileName_ = path;
    player_.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    return true;
  }

  bool Play(std::string&) override {
    notifyPending_ = true;
    player_.play();
    return true;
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
          if (onEnded_) onEnded_();
        },
        Qt::QueuedConnection);
  }

  std::function<void()> onEnded_;
  std::string fileName_;
  QObject context_;  // declared before the player: destroyed after it, taking queued notifications with it
  QMediaPlayer player_;
  QAudioOutput output_;
  bool notifyPending_ = false;  // a play command is waiting for its notification
};

}  // namespace

std::unique_ptr<SoundFilePlayer> MakeQtSoundFilePlayer(std::function<void()> onEnded) {
  return std::make_unique<QtSoundFilePlayer>(std::move(onEnded));
}

}  // namespace plume
