/*
 * Helpers for decoding through the shell. One checks the header against the picture budget before
 * any pixels are allocated, and another works out the shrink target the caller asks for. Another
 * converts BGRA rows to pixels with optional flattening, and PixelRowSink either stores rows
 * directly or streams them through a StreamResampler. A decoder repeats NextRow, fill, Commit for
 * each row, then calls Take once.
 */
#include "core/loader/ShellDecoding.h"

#include <algorithm>

#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"

namespace plume {

TDeclaredPicture CheckDeclaredPicture(ByteSpan bytes, std::string_view format, TSize readerSize) {
  if (format.empty() || !HasPackingBound(format)) throw PictureLoadError("no reader for this extension");
  const auto declared = DeclaredPicture(bytes, format, readerSize);
  if (!declared) throw PictureLoadError("picture header unreadable or of an unknown coding");
  // A negative reader size means the reader did not report one; when it does report one, that size
  // must fit the budget as well as the header's.
  const bool readerReports = readerSize.Width >= 0 && readerSize.Height >= 0;
  if (!kPictureLimits.Allows(declared->Width, declared->Height) ||
      (readerReports && !kPictureLimits.Allows(readerSize.Width, readerSize.Height)))
    throw PictureLoadError("picture dimensions outside the limits");
  if (bytes.size() < declared->LeastBytes) throw PictureLoadError("file too short for its dimensions");
  return *declared;
}

std::optional<TSize> ShrinkTargetOf(const ShrinkTarget& shrink, int32_t width, int32_t height) {
  auto target = shrink ? shrink(width, height) : std::nullopt;
  // A target with a zero or negative side is dropped, so the picture is decoded at full size.
  if (target && (target->Width <= 0 || target->Height <= 0)) target.reset();
  return target;
}

void BgraRowToPixels(const uint8_t* bgra, int32_t width, bool flatten, TColor fill, uint8_t* pixels) {
  const unsigned fillB = BlueOf(fill), fillG = GreenOf(fill), fillR = RedOf(fill);
  for (int32_t x = 0; x < width; ++x, bgra += 4, pixels += kPixelBytes) {
    // Without flatten, alpha is ignored and the colours are copied. With flatten, a=128 over a
    // black fill turns a blue of 200 into (200*128 + 127) / 255 = 100.
    const unsigned a = flatten ? bgra[3] : 255u;
    if (a == 255) {
      pixels[0] = bgra[0];
      pixels[1] = bgra[1];
      pixels[2] = bgra[2];
    } else {
      const unsigned na = 255 - a;
      pixels[0] = static_cast<uint8_t>((bgra[0] * a + fillB * na + 127) / 255);
      pixels[1] = static_cast<uint8_t>((bgra[1] * a + fillG * na + 127) / 255);
      pixels[2] = static_cast<uint8_t>((bgra[2] * a + fillR * na + 127) / 255);
    }
    pixels[3] = kOpaque;
  }
}

PixelRowSink::PixelRowSink(int32_t width, int32_t height, std::optional<TSize> target) : target_(target) {
  // A target equal to the source size needs no resampling, so rows are written straight into the
  // result.
  resampling_ = target && (target->Width != width || target->Height != height);
  if (resampling_)
    stream_.Start(width, height, target->Width, target->Height);
  else
    result_.Resize(width, height);
  if (resampling_) row_.resize(kPixelBytes * static_cast<size_t>(width));
}

uint8_t* PixelRowSink::NextRow() {
  // While resampling, every row goes into the one scratch row, and Commit hands that row to the
  // stream.
  if (resampling_ || next_ >= result_.Height()) {
    // Rows past the picture's height are written and dropped.
    if (row_.empty()) row_.resize(kPixelBytes * static_cast<size_t>(result_.Width()));
    return row_.data();
  }
  return result_.Row(next_);
}

void PixelRowSink::Commit() {
  if (resampling_)
    stream_.PushRow(row_.data());
  else if (next_ < result_.Height())
    ++next_;
}

TDecoded PixelRowSink::Take() {
  TDecoded out;
  out.Graphic = resampling_ ? stream_.TakeResult() : std::move(result_);
  // Fitted is set whenever a target was given, including one equal to the source size, since the
  // result then already has the target size.
  out.Fitted = target_.has_value();
  return out;
}

}  // namespace plume
