// TMediaPlayer where Qt Multimedia is not available: nothing can be opened.
#include "music/MediaPlayer.h"

struct TMediaPlayer::Backend {};

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}
TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::Open() { throw std::runtime_error("media player: no playback facility"); }
void TMediaPlayer::Play() {}
void TMediaPlayer::Stop() {}
void TMediaPlayer::Close() {}
bool TMediaPlayer::Playing() const { return false; }
void TMediaPlayer::PostNotify() {}
