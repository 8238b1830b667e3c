// HEIC/HEIF through libheif.
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/loader/PhoneFormats.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/ShellDecoding.h"

namespace plume {
namespace {

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

void Check(const heif_error& error, const char* what) {
  if (error.code == heif_error_Ok) return;
  if (error.code == heif_error_Memory_allocation_error) throw std::bad_alloc();
  throw PictureLoadError(std::string("HEIF ") + what + ": " + (error.message ? error.message : "failed"));
}

struct NclxFree {
  void operator()(heif_color_profile_nclx* p) const { heif_nclx_color_profile_free(p); }
};

// YCbCr to RGB by the picture's matrix (BT.601 when it names none we know) and range, in
// 16.16 fixed point.
struct YcbcrMatrix {
  int32_t Cr2R, Cb2G, Cr2G, Cb2B;  // per unit of chroma
  int32_t YScale;                  // per unit of luma
  int32_t YOffset;                 // 16 in limited range
  bool Limited;
};

YcbcrMatrix MatrixOf(const heif_image* image) {
  double kr = 0.299, kb = 0.114;
  bool full = true;
  heif_color_profile_nclx* raw = nullptr;
  if (heif_image_get_nclx_color_profile(image, &raw).code == heif_error_Ok && raw) {
    std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(raw);
    switch (nclx->matrix_coefficients) {
      case heif_matrix_coefficients_ITU_R_BT_709_5:
        kr = 0.2126, kb = 0.0722;
        break;
      case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
      case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
        kr = 0.2627, kb = 0.0593;
        break;
      default:
        break;
    }
    full = nclx->full_range_flag != 0;
  }
  const double kg = 1.0 - kr - kb;
  const double chromaScale = full ? 1.0 : 255.0 / 224.0;
  auto fixed = [](double v) { return static_cast<int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
  return YcbcrMatrix{fixed(2 * (1 - kr) * chromaScale), fixed(2 * kb * (1 - kb) / kg * chromaScale),
                     fixed(2 * kr * (1 - kr) / kg * chromaScale), fixed(2 * (1 - kb) * chromaScale),
                     fixed(full ? 1.0 : 255.0 / 219.0), full ? 0 : 16, !full};
}

uint8_t Clamp8(int32_t v16) {
  const int32_t v = (v16 + 32768) >> 16;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The picture's own 8-bit planes to bitmap rows, one row at a time into `sink`: no full-size
// RGB copy ever exists beside the planes. False when the planes are not 8-bit YCbCr or grey.
bool PlanesToRows(const heif_image* image, int w, int h, PixelRowSink& sink) {
  const heif_colorspace space = heif_image_get_colorspace(image);
  const heif_chroma chroma = heif_image_get_chroma_format(image);
  const bool grey = space == heif_colorspace_monochrome;
  if (!grey && space != heif_colorspace_YCbCr) return false;
  if (heif_image_get_bits_per_pixel_range(image, heif_channel_Y) != 8) return false;
  int shiftX = 0, shiftY = 0;
  if (!grey) {
    if (chroma == heif_chroma_420) {
      shiftX = shiftY = 1;
    } else if (chroma == heif_chroma_422) {
      shiftX = 1;
    } else if (chroma != heif_chroma_444) {
      return false;
    }
    if (heif_image_get_bits_per_pixel_range(image, heif_channel_Cb) != 8 ||
        heif_image_get_bits_per_pixel_range(image, heif_channel_Cr) != 8)
      return false;
  }
  int yStride = 0, cbStride = 0, crStride = 0;
  const uint8_t* yPlane = heif_image_get_plane_readonly(image, heif_channel_Y, &yStride);
  const uint8_t* cbPlane = grey ? nullptr : heif_image_get_plane_readonly(image, heif_channel_Cb, &cbStride);
  const uint8_t* crPlane = grey ? nullptr : heif_image_get_plane_readonly(image, heif_channel_Cr, &crStride);
  if (!yPlane || (!grey && (!cbPlane || !crPlane))) return false;
  if (heif_image_get_width(image, heif_channel_Y) < w || heif_image_get_height(image, heif_channel_Y) < h) return false;
  if (!grey) {
    const int cw = (w + (1 << shiftX) - 1) >> shiftX, ch = (h + (1 << shiftY) - 1) >> shiftY;
    for (heif_channel c : {heif_channel_Cb, heif_channel_Cr})
      if (heif_image_get_width(image, c) < cw || heif_image_get_height(image, c) < ch) return false;
  }

  const YcbcrMatrix m = MatrixOf(image);
  for (int y = 0; y < h; ++y) {
    const uint8_t* yr = yPlane + static_cast<size_t>(y) * static_cast<size_t>(yStride);
    const uint8_t* cbr = grey ? nullptr : cbPlane + static_cast<size_t>(y >> shiftY) * static_cast<size_t>(cbStride);
    const uint8_t* crr = grey ? nullptr : crPlane + static_cast<size_t>(y >> shiftY) * static_cast<size_t>(crStride);
    uint8_t* out = sink.NextRow();
    for (int x = 0; x < w; ++x, out += kPixelBytes) {
      const int32_t luma = (yr[x] - m.YOffset) * m.YScale;
      out[3] = kOpaque;
      if (grey) {
        out[0] = out[1] = out[2] = Clamp8(luma);
        continue;
      }
      const int32_t cb = cbr[x >> shiftX] - 128, cr = crr[x >> shiftX] - 128;
      out[0] = Clamp8(luma + m.Cb2B * cb);
      out[1] = Clamp8(luma - m.Cb2G * cb - m.Cr2G * cr);
      out[2] = Clamp8(luma + m.Cr2R * cr);
    }
    sink.Commit();
  }
  return true;
}

heif_image* DecodeAs(heif_image_handle* handle, heif_colorspace space, heif_chroma chroma) {
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw std::bad_alloc();
  options->ignore_transformations = 0;  // HEIF's own rotation and mirror apply
  heif_image* image = nullptr;
  Check(heif_decode_image(handle, &image, space, chroma, options.get()), "picture data");
  return image;
}

}  // namespace

TDecoded DecodeHeif(ByteSpan bytes, bool flatten, TColor fill, const ShrinkTarget& shrink) {
  // The file type box names the brand; anything else is not worth handing to the parser.
  if (bytes.size() < 12 || heif_check_filetype(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 64))) ==
                               heif_filetype_no)
    throw PictureLoadError("not a HEIF file");
  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(kPictureLimits.MaxSide));
  Check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr), "container");

  heif_image_handle* rawHandle = nullptr;
  Check(heif_context_get_primary_image_handle(context.get(), &rawHandle), "primary picture");
  std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);
  // The size after HEIF's own transformations: what is shown, and what the budget weighs.
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  if (!kPictureLimits.Allows(width, height)) throw PictureLoadError("HEIF dimensions outside the limits");

  // Opaque 8-bit pictures (what phones write) come as YCbCr with chroma at half resolution
  // (4:2:0, the phones' own coding: no conversion in libheif) and are converted row by row
  // into the result, so no full-size RGB copy exists beside the planes. Others (transparency
  // to lay over the colour, deeper samples) go through libheif's RGB.
  const bool alpha = flatten && heif_image_handle_has_alpha_channel(handle.get());
  std::unique_ptr<heif_image, ImageFree> image;
  if (!alpha && heif_image_handle_get_luma_bits_per_pixel(handle.get()) == 8) {
    image.reset(DecodeAs(handle.get(), heif_colorspace_YCbCr, heif_chroma_420));
    const int w = heif_image_get_width(image.get(), heif_channel_Y);
    const int h = heif_image_get_height(image.get(), heif_channel_Y);
    if (w == width && h == height) {
      PixelRowSink sink(w, h, ShrinkTargetOf(shrink, w, h));
      if (PlanesToRows(image.get(), w, h, sink)) return sink.Take();
    }
    image.reset();
  }

  image.reset(DecodeAs(handle.get(), heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB));
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!kPictureLimits.Allows(w, h)) throw PictureLoadError("HEIF dimensions outside the limits");
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!pixels || stride <= 0) throw PictureLoadError("HEIF picture data unreadable");

  PixelRowSink sink(w, h, ShrinkTargetOf(shrink, w, h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint8_t* out = sink.NextRow();
    if (alpha) {
      // Red and blue swapped in place, then laid over the colour in place.
      for (int x = 0; x < w; ++x) {
        out[4 * x] = src[4 * x + 2];
        out[4 * x + 1] = src[4 * x + 1];
        out[4 * x + 2] = src[4 * x];
        out[4 * x + 3] = src[4 * x + 3];
      }
      BgraRowToPixels(out, w, true, fill, out);
    } else {
      PixelsFromRgb(out, src, w);
    }
    sink.Commit();
  }
  image.reset();
  return sink.Take();
}

}  // namespace plume
