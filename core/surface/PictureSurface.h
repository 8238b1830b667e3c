#pragma once
// The picture surface with its picture loading: the fields that say how a picture file is
// prepared for the surface (fitted, padded, captioned, on its background) and the loads
// that prepare one into Picture. Each shell's surface window derives from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/Picture.h"
#include "core/loader/TextPainter.h"
#include "core/surface/Surface.h"

namespace plume {

class PictureSurface : public Surface {
 public:
  using Surface::Surface;

  // Loads and prepares a picture file into Picture; never raises. A file that fails
  // leaves Picture, FImageRect and FLastPicture as they were, and the log says why.
  void LoadFromFile(const std::string& FileName);
  // The same for a picture already in memory, decoded by the extension of FileName.
  void LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName);

  // ---- preparation fields, set by the caller before LoadFromFile -----------------------
  TRect FImageRect{};
  bool FPrepareOnLoad = true;
  uint8_t FImageSize = 0;                 // 0 shrink to fit, 1 unscaled and cut, 2 scale
  std::unique_ptr<TPicture> FLastPicture;
  bool FPreviewMode = false;
  std::string FCaption;
  FontDescription FCaptionFont;
  TColor FCaptionColor = 0;               // caption text colour (the font carries none)
  uint8_t FCaptionPosition = 0;           // 0 none .. 5 at (FCaptionX, FCaptionY)
  int32_t FCaptionX = 0, FCaptionY = 0;
  bool FRandomPosition = false;
  bool FApplyOrientation = true;          // photos turned upright by their orientation tag
  bool FTransparentMode = false;          // the window leaves FTransparentColor undrawn
  TColor FTransparentColor = 0;
  uint8_t FBackMode = 0;                  // 0 colour, 1 tiled, 2 stretched FBackPicture
  std::unique_ptr<TPicture> FBackPicture;
};

}  // namespace plume
