/*
 * Encodes a Bitmap as a HEIC file through libheif's HEVC encoder or as an AVIF file through
 * libavif. Both return an empty vector when the library has no encoder or encoding fails, so
 * callers can skip their tests. The HEIC path converts the bitmap's B, G, R bytes to full-range
 * BT.601 4:2:0 planes itself and tags the image to match. The AVIF path hands the rows to libavif
 * for a 4:4:4 conversion and can add AVIF's own rotation and mirror properties. libheif's output
 * reaches the vector through a writer callback; libavif's is copied out of its own buffer.
 */
#include "tests/core/loader/PhoneFixtures.h"

#include <algorithm>

#include <avif/avif.h>
#include <libheif/heif.h>

namespace plume::fixtures {
namespace {

// The heif_writer callback: `out` is the vector given to heif_context_write, and each chunk is
// appended to it in order. It always reports success.
heif_error WriteToVector(heif_context*, const void* data, size_t size, void* out) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(out);
  bytes->insert(bytes->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

std::vector<uint8_t> EncodeHeic(const Bitmap& picture, int quality) {
  // Returns before anything is allocated, so nothing needs releasing.
  if (!heif_have_encoder_for_format(heif_compression_HEVC)) return {};
  const int width = picture.Width(), height = picture.Height();
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, quality);
  // YCbCr with chroma at half resolution both ways (BT.601, full range), as phones store
  // their photos: libheif codes it as it is given.
  heif_image* image = nullptr;
  heif_image_create(width, height, heif_colorspace_YCbCr, heif_chroma_420, &image);
  // Chroma sides round up, so an odd side keeps a sample for its last column or row: width 5 gives
  // 3.
  const int cw = (width + 1) / 2, ch = (height + 1) / 2;
  heif_image_add_plane(image, heif_channel_Y, width, height, 8);
  heif_image_add_plane(image, heif_channel_Cb, cw, ch, 8);
  heif_image_add_plane(image, heif_channel_Cr, cw, ch, 8);
  int ys = 0, cbs = 0, crs = 0;
  uint8_t* yp = heif_image_get_plane(image, heif_channel_Y, &ys);
  uint8_t* cbp = heif_image_get_plane(image, heif_channel_Cb, &cbs);
  uint8_t* crp = heif_image_get_plane(image, heif_channel_Cr, &crs);
  // Clips to 0..255 and rounds to nearest: 254.6 becomes 255 and -3 becomes 0.
  auto clamp = [](double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const uint8_t* px = src + kPixelBytes * static_cast<size_t>(x);
      const double b = px[0], g = px[1], r = px[2];
      // Bitmap pixels are stored blue, green, red; these are the BT.601 luma weights.
      const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
      // Planes are addressed through the stride libheif reports, which may be wider than the
      // picture.
      yp[static_cast<size_t>(y) * static_cast<size_t>(ys) + static_cast<size_t>(x)] = clamp(luma);
      // Each chroma sample takes the top-left pixel of its 2 x 2 block, with no averaging. For
      // kRed (230, 20, 20): luma 82.79, Cb 128 - 62.79 / 1.772 = 92.57 → 93, Cr 128 + 147.21 /
      // 1.402 = 233.0 → 233.
      if (y % 2 == 0 && x % 2 == 0) {
        cbp[static_cast<size_t>(y / 2) * static_cast<size_t>(cbs) + static_cast<size_t>(x / 2)] =
            clamp(128 + (b - luma) / 1.772);
        crp[static_cast<size_t>(y / 2) * static_cast<size_t>(crs) + static_cast<size_t>(x / 2)] =
            clamp(128 + (r - luma) / 1.402);
      }
    }
  }
  // Records the matrix and full range so a decoder inverts exactly the conversion done above.
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
  nclx->full_range_flag = 1;
  heif_image_set_nclx_color_profile(image, nclx);
  heif_nclx_color_profile_free(nclx);
  std::vector<uint8_t> out;
  // Nothing is written unless encoding succeeds, so `out` stays empty on failure.
  if (heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
    heif_writer writer{1, &WriteToVector};
    heif_context_write(ctx, &writer, &out);
  }
  // Released on both paths.
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return out;
}

std::vector<uint8_t> EncodeAvif(const Bitmap& picture, int angle, int mirror) {
  if (avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) return {};
  // 4:4:4 keeps chroma at full resolution.
  avifImage* image = avifImageCreate(static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()), 8,
                                     AVIF_PIXEL_FORMAT_YUV444);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_BGRA;  // the bitmap's own rows; the picture has no alpha plane
  avifRGBImageAllocatePixels(&rgb);
  for (int32_t y = 0; y < picture.Height(); ++y)
    std::copy_n(picture.Row(y), kPixelBytes * static_cast<size_t>(picture.Width()), rgb.pixels + static_cast<size_t>(y) * rgb.rowBytes);
  // libavif converts using the defaults that avifRGBImageSetDefaults took from `image`.
  avifImageRGBToYUV(image, &rgb);
  avifRGBImageFreePixels(&rgb);
  // `angle` is stored unchanged as the irot quarter-turn count; 0 leaves the property out.
  if (angle != 0) {
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = static_cast<uint8_t>(angle);
  }
  // -1 leaves the mirror property out; 0 or 1 becomes the imir axis.
  if (mirror >= 0) {
    image->transformFlags |= AVIF_TRANSFORM_IMIR;
    image->imir.mode = static_cast<uint8_t>(mirror);
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  // Fixed quantizer of 10 out of libavif's 0..63 range, at the fastest speed.
  encoder->minQuantizer = encoder->maxQuantizer = 10;
  avifRWData out = AVIF_DATA_EMPTY;
  std::vector<uint8_t> bytes;
  // Copied out before avifRWDataFree releases libavif's buffer; left empty when the write fails.
  if (avifEncoderWrite(encoder, image, &out) == AVIF_RESULT_OK) bytes.assign(out.data, out.data + out.size);
  avifRWDataFree(&out);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

}  // namespace plume::fixtures
