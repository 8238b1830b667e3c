// TMediaPlayer over the system's media service (MCI on Windows); where the system has none,
// a player that opens nothing.
#include <stdexcept>

#include "music/MediaPlayer.h"
#include "platform/SoundFilePlayer.h"

namespace {

class TSystemMediaPlayer final : public TMediaPlayer {
 public:
  // The lambda reads OnNotify when a play ends, so a handler set after construction still takes
  // effect.
  TSystemMediaPlayer() : service_(plume::MakeSoundFilePlayer([this] {
                           if (OnNotify) OnNotify();
                         })) {}

  void Open() override {
    // service_ can be null. Only Open reports that, by throwing; the other methods then do
    // nothing, and Playing returns false.
    if (!service_) throw std::runtime_error("media player: no playback facility");
    std::string error;
    if (!service_->Open(FileName, error))
      throw std::runtime_error("media player: cannot open " + FileName + ": " + error);
  }
  void Play() override {
    std::string error;
    // Play throws only when the service reports a failure; with no service it does nothing.
    if (service_ && !service_->Play(error))
      throw std::runtime_error("media player: cannot play " + FileName + ": " + error);
  }
  void Stop() override {
    if (service_) service_->Stop();
  }
  void Close() override {
    if (service_) service_->Close();
  }
  bool Playing() const override { return service_ && service_->Playing(); }

 private:
  std::unique_ptr<plume::SoundFilePlayer> service_;
};

}  // namespace

std::unique_ptr<TMediaPlayer> CreateMediaPlayerOfShell() { return std::make_unique<TSystemMediaPlayer>(); }
