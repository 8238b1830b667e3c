// TMediaPlayer where no media service is available: nothing can be opened.
#include "music/MediaPlayer.h"

namespace {

class TNoMediaPlayer final : public TMediaPlayer {
 public:
  void Open() override { throw std::runtime_error("media player: no playback facility"); }
  void Play() override {}
  void Stop() override {}
  void Close() override {}
  bool Playing() const override { return false; }
};

}  // namespace

std::unique_ptr<TMediaPlayer> CreateMediaPlayerOfShell() { return std::make_unique<TNoMediaPlayer>(); }
