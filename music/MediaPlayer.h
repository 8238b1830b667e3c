#pragma once
// TMediaPlayer: the player for every sound file that does not go to the MP3 player. It opens
// a file by name, plays it, says whether it is playing, stops, closes, and notifies its owner
// on the main thread when a play it started has finished or was stopped.
#include <QObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class TMediaPlayer : public QObject {
 public:
  explicit TMediaPlayer(QObject* parent = nullptr);
  ~TMediaPlayer() override;
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  std::string FileName;
  std::function<void(QObject* Sender)> OnNotify;

  // Open throws std::runtime_error when FileName is not a readable file or no playback
  // facility exists. A play that fails later (unsupported content, no sound device) ends
  // without a notification, so a list of unplayable files cannot spin forever.
  void Open();
  void Play();
  void Stop();
  void Close();
  bool Playing() const;

 private:
  void PostNotify();
  struct Backend;
  std::unique_ptr<Backend> backend_;
  bool notifyPending_ = false;  // a play command is waiting for its notification
};
