// AVIF through libavif (AV1 through whichever decoder it was built with).
#include <avif/avif.h>

#include <memory>
#include <new>
#include <string>

#include "core/loader/Orientation.h"
#include "core/loader/PhoneFormats.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/ShellDecoding.h"

namespace plume {
namespace {

struct DecoderFree {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

void Check(avifResult result, const char* what) {
  if (result == AVIF_RESULT_OK) return;
  if (result == AVIF_RESULT_OUT_OF_MEMORY) throw std::bad_alloc();
  throw PictureLoadError(std::string("AVIF ") + what + ": " + avifResultToString(result));
}

// Frees the converted rows however the conversion ends.
struct RgbRows {
  avifRGBImage rgb{};
  bool allocated = false;
  ~RgbRows() {
    if (allocated) avifRGBImageFreePixels(&rgb);
  }
};

}  // namespace

int OrientationOfRotationAndMirror(int angle, int mirror) {
  // Rows: quarter turns anticlockwise 0..3; columns: no mirror, top-bottom, left-right.
  static constexpr int kTable[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  return kTable[angle & 3][mirror < 0 ? 0 : mirror == 0 ? 1 : 2];
}

TDecoded DecodeAvif(ByteSpan bytes, bool flatten, TColor fill, const ShrinkTarget& shrink) {
  std::unique_ptr<avifDecoder, DecoderFree> decoder(avifDecoderCreate());
  if (!decoder) throw std::bad_alloc();
  decoder->maxThreads = 1;
  decoder->imageSizeLimit = static_cast<uint32_t>(kPictureLimits.MaxPixels);
  decoder->imageDimensionLimit = static_cast<uint32_t>(kPictureLimits.MaxSide);
  decoder->ignoreExif = AVIF_TRUE;
  decoder->ignoreXMP = AVIF_TRUE;
  Check(avifDecoderSetIOMemory(decoder.get(), bytes.data(), bytes.size()), "container");
  Check(avifDecoderParse(decoder.get()), "container");
  const avifImage* declared = decoder->image;
  if (!declared || !kPictureLimits.Allows(declared->width, declared->height))
    throw PictureLoadError("AVIF dimensions outside the limits");
  Check(avifDecoderNextImage(decoder.get()), "picture data");
  const avifImage* image = decoder->image;
  if (!kPictureLimits.Allows(image->width, image->height)) throw PictureLoadError("AVIF dimensions outside the limits");

  int angle = 0, mirror = -1;
  if (image->transformFlags & AVIF_TRANSFORM_IROT) angle = image->irot.angle & 3;
  if (image->transformFlags & AVIF_TRANSFORM_IMIR) mirror = image->imir.mode ? 1 : 0;
  const int orientation = OrientationOfRotationAndMirror(angle, mirror);

  RgbRows rows;
  avifRGBImageSetDefaults(&rows.rgb, image);
  // Three bytes a pixel unless there is transparency to lay over the colour: the converted
  // copy is a whole picture beside the result, a third smaller so.
  const bool blend = flatten && image->alphaPlane;
  rows.rgb.format = blend ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
  rows.rgb.depth = 8;
  avifRGBImageAllocatePixels(&rows.rgb);
  if (!rows.rgb.pixels) throw std::bad_alloc();
  rows.allocated = true;
  Check(avifImageYUVToRGB(image, &rows.rgb), "colour conversion");
  // The planes are no longer needed: only the converted rows and the result remain.
  decoder.reset();

  const auto w = static_cast<int32_t>(rows.rgb.width), h = static_cast<int32_t>(rows.rgb.height);
  std::optional<TSize> target;
  if (shrink) target = StoredShrinkTarget(
      [&shrink](int32_t a, int32_t b) { return ShrinkTargetOf(shrink, a, b); }, w, h, orientation);
  PixelRowSink sink(w, h, target);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = rows.rgb.pixels + static_cast<size_t>(y) * rows.rgb.rowBytes;
    if (blend)
      BgraRowToPixels(row, w, true, fill, sink.NextRow());
    else
      PixelsFromBgr(sink.NextRow(), row, w);
    sink.Commit();
  }
  TDecoded out = sink.Take();
  OrientPicture(out.Graphic, orientation);
  return out;
}

}  // namespace plume
