#pragma once
// The control image: what a surface's control shows. Inside the picture rectangle that is the
// frame (the bitmap the runs draw into); around it, the look: colour, background picture and
// how it is laid. The look outside the frame is composed once into a buffer, and again only
// when what it is made of changed; PiecesOf names, for an area, where each of its pixels is
// read from. The image knows nothing of repainting: its owner asks for that when a setter
// reports a change.
#include <array>
#include <cstdint>

#include "core/engine/Bitmap.h"
#include "core/engine/Picture.h"
#include "core/engine/Placement.h"
#include "core/engine/SurfaceBuffer.h"

namespace plume {

// One piece of the control image and where its pixels are: the area (control
// coordinates) shows `Source` from (SourceX, SourceY) on, unscaled.
struct SurfacePiece {
  TRect Area;
  const Bitmap* Source = nullptr;
  int32_t SourceX = 0, SourceY = 0;
};

class ControlImage {
 public:
  static constexpr int kMaxPieces = 5;

  // ---- the look; each setter returns whether the value changed -----------------------
  TColor Color() const { return FColor; }
  bool SetColor(TColor Value) { return Change(FColor, Value); }
  TPicture& BgPicture() { return FBgPicture; }
  const TPicture& BgPicture() const { return FBgPicture; }
  // The background picture's graphic changed (its OnChange).
  void BgPictureChanged() { ++FBgGeneration; }
  TBackgroundMode BgMode() const { return FBgMode; }
  bool SetBgMode(TBackgroundMode Value) { return Change(FBgMode, Value); }
  bool Center() const { return FCenter; }
  bool SetCenter(bool Value) { return Change(FCenter, Value); }
  bool Stretch() const { return FStretch; }
  bool SetStretch(bool Value) { return Change(FStretch, Value); }
  bool StretchFine() const { return FStretchFine; }
  bool SetStretchFine(bool Value) { return Change(FStretchFine, Value); }

  // ---- the frame ------------------------------------------------------------------------
  // Written by the runs (and the pause mark); every change is followed by FrameChanged.
  Bitmap& Frame() { return FScreen; }
  const Bitmap& Frame() const { return FScreen; }
  void FrameChanged() { ++FScreenGeneration; }
  // Counts every change of the frame.
  uint64_t FrameGeneration() const { return FScreenGeneration; }
  // Drops the frame and its storage.
  void DropFrame();
  TRect PicRect() const { return FPicRect; }
  // Places the frame in a client of this size (nothing without a frame).
  void PlaceFrame(int32_t clientWidth, int32_t clientHeight);
  // True when a frame of `width` x `height` would keep the place it has now in `client`,
  // unstretched and wholly inside it: it then shows there exactly as the frame is.
  bool FrameStays(int32_t width, int32_t height, const TRect& client) const;
  PictureLayout Layout(const TRect& client) const;

  // ---- the composed image -----------------------------------------------------------------
  // Composes the whole image for `client` into the buffer, the frame included.
  void Compose(const TRect& client);
  const Bitmap& Composed() const { return FBuffer; }
  // Where the pixels of `area` (control coordinates) come from: the frame inside the
  // picture rectangle, the buffer elsewhere. At most kMaxPieces pieces, covering the part of
  // `area` inside `client` exactly once. The buffer is composed again only when what it is
  // made of changed; nothing else is copied.
  int PiecesOf(const TRect& area, const TRect& client, std::array<SurfacePiece, kMaxPieces>& out);

 private:
  template <typename T>
  static bool Change(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
  }
  SurfaceLook Look(const TRect& client) const;
  // What the buffer was composed from.
  struct BufferKey {
    TColor Color = 0;
    TBackgroundMode BgMode = TBackgroundMode::bmNone;
    uint64_t BgGeneration = 0;
    PictureLayout Layout;
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    bool operator==(const BufferKey& o) const {
      return Color == o.Color && BgMode == o.BgMode && BgGeneration == o.BgGeneration &&
             Layout.PicRect == o.Layout.PicRect && Layout.Client == o.Layout.Client &&
             Layout.Stretch == o.Layout.Stretch && Layout.StretchFine == o.Layout.StretchFine &&
             ScreenWidth == o.ScreenWidth && ScreenHeight == o.ScreenHeight;
    }
  };
  BufferKey KeyOf(const SurfaceLook& look) const;
  bool BufferCurrent(const TRect& client) const;

  TColor FColor = 0;
  TPicture FBgPicture;
  TBackgroundMode FBgMode = TBackgroundMode::bmTiled;
  bool FCenter = false;
  bool FStretch = false;
  bool FStretchFine = false;
  uint64_t FBgGeneration = 0;

  Bitmap FScreen;
  uint64_t FScreenGeneration = 0;
  TRect FPicRect{};

  // Outside the picture rectangle the buffer holds what is shown there; inside, painting
  // reads the frame itself, so the frame's pixels are copied in only when a transition
  // takes its snapshot (or for a stretched frame, which is composed whole).
  Bitmap FBuffer;
  BufferKey FBufferKey;
  bool FBufferValid = false;
  uint64_t FBufferGeneration = 0;  // FScreenGeneration when FBuffer was composed
};

}  // namespace plume
