// HEIC/HEIF through libheif.
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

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

  const bool alpha = flatten && heif_image_handle_has_alpha_channel(handle.get());
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw std::bad_alloc();
  options->ignore_transformations = 0;
  heif_image* rawImage = nullptr;
  Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
        "picture data");
  std::unique_ptr<heif_image, ImageFree> image(rawImage);
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (!kPictureLimits.Allows(w, h)) throw PictureLoadError("HEIF dimensions outside the limits");
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!pixels || stride <= 0) throw PictureLoadError("HEIF picture data unreadable");

  BgrRowSink sink(w, h, ShrinkTargetOf(shrink, w, h));
  std::vector<uint8_t> bgra(4 * static_cast<size_t>(w)), bgr(3 * static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    if (alpha) {
      for (int x = 0; x < w; ++x) {
        bgra[4 * x] = src[4 * x + 2];
        bgra[4 * x + 1] = src[4 * x + 1];
        bgra[4 * x + 2] = src[4 * x];
        bgra[4 * x + 3] = src[4 * x + 3];
      }
      BgraRowToBgr(bgra.data(), w, true, fill, bgr.data());
    } else {
      for (int x = 0; x < w; ++x) {
        bgr[3 * x] = src[3 * x + 2];
        bgr[3 * x + 1] = src[3 * x + 1];
        bgr[3 * x + 2] = src[3 * x];
      }
    }
    sink.Push(bgr.data());
  }
  image.reset();
  return sink.Take();
}

}  // namespace plume
