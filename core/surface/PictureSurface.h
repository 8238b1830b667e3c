#pragma once
// The picture surface with its picture loading: the fields that say how a picture file is
// prepared for the surface (fitted, padded, captioned, on its background) and the loads
// that prepare one into Picture. Each shell's surface window derives from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/Picture.h"
#include "core/loader/Prepare.h"
#include "core/loader/TextPainter.h"
#include "core/surface/Surface.h"

namespace plume {

// How the pictures of a show are prepared and drawn, set in one go by the slide show.
struct TPictureOptions {
  TImageSize ImageSize = TImageSize::ShrinkToFit;
  bool ApplyOrientation = true;  // photos turned upright by their orientation tag
  TCaptionPosition CaptionPosition = TCaptionPosition::None;
  int32_t CaptionX = 0, CaptionY = 0;
  FontDescription CaptionFont;
  TColor CaptionColor = 0;
  // Tiled or Stretched take the surface's FBackPicture, loaded beforehand.
  TBackMode BackMode = TBackMode::Color;
  bool TransparentMode = false;
  TColor TransparentColor = 0;
};

class PictureSurface : public Surface {
 public:
  using Surface::Surface;

  // Takes every option at once, for the pictures loaded from now on.
  void SetPictureOptions(const TPictureOptions& options);

  // Loads and prepares a picture file into Picture; never raises. A file that fails
  // leaves Picture, FImageRect and FLastPicture as they were, and the log says why.
  void LoadFromFile(const std::string& FileName);
  // The same for a picture already in memory, decoded by the extension of FileName.
  void LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName);

  // ---- preparation fields, set by the caller before LoadFromFile -----------------------
  TRect FImageRect{};
  bool FPrepareOnLoad = true;
  TImageSize FImageSize = TImageSize::ShrinkToFit;
  std::unique_ptr<TPicture> FLastPicture;
  bool FPreviewMode = false;
  std::string FCaption;
  FontDescription FCaptionFont;
  TColor FCaptionColor = 0;               // caption text colour (the font carries none)
  TCaptionPosition FCaptionPosition = TCaptionPosition::None;
  int32_t FCaptionX = 0, FCaptionY = 0;
  bool FRandomPosition = false;
  bool FApplyOrientation = true;          // photos turned upright by their orientation tag
  bool FTransparentMode = false;          // the window leaves FTransparentColor undrawn
  TColor FTransparentColor = 0;
  TBackMode FBackMode = TBackMode::Color;
  std::unique_ptr<TPicture> FBackPicture;
};

}  // namespace plume
