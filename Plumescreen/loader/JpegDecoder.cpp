#include "Plumescreen/loader/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "Plumescreen/loader/PictureError.h"
#include "Plumescreen/loader/PictureLimits.h"
#include "Plumescreen/loader/Resample.h"

namespace plume {
namespace {

// A progressive file can hold any number of scans, each re-reading the whole picture;
// honest encoders write about ten.
constexpr int kMaxScans = 500;
// Coefficient buffers of progressive files are the library's only large allocation.
constexpr long kMaxLibraryMemory = 1024L * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void OnFatal(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except those that mean picture data is missing or garbled:
// a truncated or corrupt file is not a picture.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
      OnFatal(cinfo);
    default:
      break;
  }
}

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) OnFatal(cinfo);
}

// Adobe writes CMYK inverted; the library hands it through as it is stored.
void CmykRowToBgr(const JSAMPLE* cmyk, uint8_t* bgr, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned k = cmyk[3];
    bgr[0] = static_cast<uint8_t>(cmyk[2] * k / 255);
    bgr[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
    bgr[2] = static_cast<uint8_t>(cmyk[0] * k / 255);
  }
}

enum class Outcome { Ok, Failed, TooLarge };

// Holds only trivially destructible locals, so the library's longjmp skips no destructor.
// `out` lives in the caller's frame.
Outcome DecodeInto(ByteSpan bytes, const ShrinkTarget& shrink, Bitmap& out, TSize& target, bool& scaled) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnFatal;
  err.pub.emit_message = OnMessage;
  progress.progress_monitor = OnProgress;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::Failed;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (!kPictureLimits.Allows(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::TooLarge;
  }

  const TSize original{static_cast<int32_t>(cinfo.image_width), static_cast<int32_t>(cinfo.image_height)};
  scaled = false;
  if (shrink) {
    bool wanted = false;
    try {
      if (auto t = shrink(original.Width, original.Height)) {
        target = *t;
        wanted = target.Width > 0 && target.Height > 0;
      }
    } catch (...) {
      wanted = false;
    }
    if (wanted) {
      cinfo.scale_num = static_cast<unsigned>(JpegScaleNumerator(original, target));
      cinfo.scale_denom = 8;
      scaled = true;
    }
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  cinfo.dct_method = JDCT_ISLOW;
  // When shrinking anyway, merged chroma upsampling costs less and the difference is
  // averaged away by the resample.
  if (scaled) cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);

  bool allocated = true;
  try {
    out.Resize(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height));
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::TooLarge;
  }

  JSAMPARRAY cmykRow =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    const auto y = static_cast<int32_t>(cinfo.output_scanline);
    if (cmyk) {
      jpeg_read_scanlines(&cinfo, cmykRow, 1);
      CmykRowToBgr(cmykRow[0], out.Row(y), cinfo.output_width);
      continue;
    }
    JSAMPROW rows[8];
    const int32_t n = std::min<int32_t>(8, out.Height() - y);
    for (int32_t i = 0; i < n; ++i) rows[i] = out.Row(y + i);
    jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return Outcome::Ok;
}

}  // namespace

int JpegScaleNumerator(TSize original, TSize target) {
  for (int m = 1; m < 8; ++m) {
    const int64_t w = (static_cast<int64_t>(original.Width) * m + 7) / 8;
    const int64_t h = (static_cast<int64_t>(original.Height) * m + 7) / 8;
    if (w >= target.Width && h >= target.Height) return m;
  }
  return 8;
}

TDecoded DecodeJpeg(ByteSpan bytes, const ShrinkTarget& shrink) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw PictureLoadError("not a JPEG file");
  TDecoded result;
  TSize target;
  bool scaled = false;
  switch (DecodeInto(bytes, shrink, result.Graphic, target, scaled)) {
    case Outcome::Ok:
      break;
    case Outcome::TooLarge:
      throw PictureLoadError("JPEG dimensions outside the limits");
    case Outcome::Failed:
      throw PictureLoadError("JPEG data is corrupt");
  }
  if (scaled) {
    if (result.Graphic.Width() != target.Width || result.Graphic.Height() != target.Height)
      result.Graphic = Resample(result.Graphic, target.Width, target.Height);
    result.Fitted = true;
  }
  return result;
}

}  // namespace plume
