#include "core/loader/JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "core/loader/Exif.h"
#include "core/loader/Orientation.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/Resample.h"
#include "core/loader/StripPipe.h"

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
void CmykRowToPixels(const JSAMPLE* cmyk, uint8_t* pixels, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, pixels += kPixelBytes) {
    const unsigned k = cmyk[3];
    pixels[0] = static_cast<uint8_t>(cmyk[2] * k / 255);
    pixels[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
    pixels[2] = static_cast<uint8_t>(cmyk[0] * k / 255);
    pixels[3] = kOpaque;
  }
}

enum class Outcome { Ok, Failed, TooLarge, TooShort };

// Rows handed to the library at once, whole or through the strip pipe.
constexpr JDIMENSION kStrip = 8;

// Asks `shrink` for the picture's size on screen and sets the library's DCT scaling for it;
// true when the picture is to be shrunk.
bool ChooseScale(jpeg_decompress_struct& cinfo, const ShrinkTarget& shrink, TSize& target) {
  if (!shrink) return false;
  const TSize original{static_cast<int32_t>(cinfo.image_width), static_cast<int32_t>(cinfo.image_height)};
  bool scaled = false;
  try {
    if (auto t = shrink(original.Width, original.Height)) {
      target = *t;
      scaled = target.Width > 0 && target.Height > 0;
    }
  } catch (...) {
    scaled = false;
  }
  if (scaled) {
    cinfo.scale_num = static_cast<unsigned>(JpegScaleNumerator(original, target));
    cinfo.scale_denom = 8;
  }
  return scaled;
}

// Reads every row of a started decompression: straight into `out`, or, when scaled, strip
// by strip into `pipe`. Like DecodeInto, it holds only trivially destructible locals, as the
// library may jump out of it.
void ReadScanlines(jpeg_decompress_struct& cinfo, bool cmyk, bool scaled, Bitmap& out, StripPipe& pipe) {
  const auto pool = reinterpret_cast<j_common_ptr>(&cinfo);
  JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(pool, JPOOL_IMAGE, cinfo.output_width * 4, 1) : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    const auto y = static_cast<int32_t>(cinfo.output_scanline);
    if (scaled) {
      JSAMPARRAY strip = pipe.Acquire();
      JDIMENSION got = 0;
      if (cmyk) {
        got = jpeg_read_scanlines(&cinfo, cmykRow, 1);
        CmykRowToPixels(cmykRow[0], strip[0], cinfo.output_width);
      } else {
        got = jpeg_read_scanlines(&cinfo, strip, kStrip);
      }
      pipe.Submit(static_cast<int>(got));
    } else if (cmyk) {
      if (jpeg_read_scanlines(&cinfo, cmykRow, 1) == 1) CmykRowToPixels(cmykRow[0], out.Row(y), cinfo.output_width);
    } else {
      JSAMPROW rows[kStrip];
      const auto n = std::min<JDIMENSION>(kStrip, cinfo.output_height - cinfo.output_scanline);
      for (JDIMENSION i = 0; i < n; ++i) rows[i] = out.Row(y + static_cast<int32_t>(i));
      jpeg_read_scanlines(&cinfo, rows, n);
    }
  }
}

// Holds only trivially destructible locals, so the library's longjmp skips no destructor.
// `out`, `stream` and `pipe` live in the caller's frame. Unscaled pictures are decoded
// straight into `out`; scaled ones go strip by strip through `pipe` to `stream`, which
// shrinks them on a second thread, and never exist whole.
Outcome DecodeInto(ByteSpan bytes, const ShrinkTarget& shrink, Bitmap& out, StreamResampler& stream, StripPipe& pipe,
                   bool& scaled) {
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

  // Huffman coding spends at least one bit on every 8x8 block, so a file shorter than
  // that cannot hold the picture its header claims: refuse it before allocating for it.
  // (Arithmetic coding can be far denser and is exempt.)
  if (!cinfo.arith_code && bytes.size() < uint64_t{cinfo.image_width} * cinfo.image_height / 512) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::TooShort;
  }

  TSize target;
  scaled = ChooseScale(cinfo, shrink, target);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // BGRX is the bitmap's own layout: the library writes 0xFF into the fourth byte.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  cinfo.dct_method = JDCT_ISLOW;
  // When shrinking anyway, merged chroma upsampling costs less and the difference is
  // averaged away by the resample.
  if (scaled) cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);

  bool allocated = true;
  try {
    if (scaled) {
      stream.Start(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height), target.Width,
                   target.Height);
      pipe.Begin(kPixelBytes * static_cast<size_t>(cinfo.output_width), kStrip, 4);
    } else {
      out.Resize(static_cast<int32_t>(cinfo.output_width), static_cast<int32_t>(cinfo.output_height));
    }
  } catch (const std::exception&) {  // no memory, or no thread
    allocated = false;
  }
  if (!allocated) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::TooLarge;
  }

  ReadScanlines(cinfo, cmyk, scaled, out, pipe);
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

TDecoded DecodeJpeg(ByteSpan bytes, const ShrinkTarget& shrink, bool upright) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw PictureLoadError("not a JPEG file");
  const int orientation = upright ? ReadJpegExif(bytes).Orientation : kOrientationUpright;
  ShrinkTarget storedShrink;
  if (shrink)
    storedShrink = [&](int32_t w, int32_t h) { return StoredShrinkTarget(shrink, w, h, orientation); };
  TDecoded result;
  StreamResampler stream;
  StripPipe pipe(stream);
  bool scaled = false;
  const Outcome outcome = DecodeInto(bytes, storedShrink, result.Graphic, stream, pipe, scaled);
  pipe.Finish();  // the resampler has every submitted row once this returns
  switch (outcome) {
    case Outcome::Ok:
      break;
    case Outcome::TooLarge:
      throw PictureLoadError("JPEG dimensions outside the limits");
    case Outcome::TooShort:
      throw PictureLoadError("JPEG file too short for its dimensions");
    case Outcome::Failed:
      throw PictureLoadError("JPEG data is corrupt");
  }
  if (scaled) {
    if (!stream.Done()) throw PictureLoadError("JPEG ended early");
    result.Graphic = stream.TakeResult();
    result.Fitted = true;
  }
  OrientPicture(result.Graphic, orientation);
  return result;
}

}  // namespace plume
