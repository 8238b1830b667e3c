#pragma once
// The picture surface with its picture loading: the options that say how a picture file is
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
  TColor CaptionColor = 0;  // caption text colour (the font carries none)
  // Tiled or Stretched take BackPicture, loaded beforehand (shared by the surfaces of a show).
  TBackMode BackMode = TBackMode::Color;
  std::shared_ptr<const TPicture> BackPicture;
  bool TransparentMode = false;  // the window leaves TransparentColor undrawn
  TColor TransparentColor = 0;
  bool PreviewMode = false;  // prepared for a small preview window
};

// What one picture brings to its load besides its file.
struct TPictureLoad {
  std::string Caption;          // painted into the prepared picture; empty: none
  bool RandomPosition = false;  // placed anywhere in the window instead of centred
};

class PictureSurface : public Surface {
 public:
  using Surface::Surface;

  // Takes every option at once, for the pictures loaded from now on.
  void SetPictureOptions(const TPictureOptions& options) { options_ = options; }
  const TPictureOptions& PictureOptions() const { return options_; }

  // Loads and prepares a picture file into Picture; never raises. A file that fails
  // leaves Picture, FImageRect and FLastPicture as they were, and the log says why.
  void LoadFromFile(const std::string& FileName, const TPictureLoad& Load = {});
  // The same for a picture already in memory, decoded by the extension of FileName.
  void LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName, const TPictureLoad& Load = {});

  // ---- the state of the loads --------------------------------------------------------
  TRect FImageRect{};
  bool FPrepareOnLoad = true;  // false: the file's picture as it is, neither fitted nor captioned
  std::unique_ptr<TPicture> FLastPicture;

 private:
  TPictureOptions options_;
};

}  // namespace plume
