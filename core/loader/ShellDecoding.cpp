#include "core/loader/ShellDecoding.h"

#include <algorithm>

#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"

namespace plume {

TDeclaredPicture CheckDeclaredPicture(ByteSpan bytes, std::string_view format, TSize readerSize) {
  if (format.empty() || !HasPackingBound(format)) throw PictureLoadError("no reader for this extension");
  const auto declared = DeclaredPicture(bytes, format, readerSize);
  if (!declared) throw PictureLoadError("picture header unreadable or of an unknown coding");
  const bool readerReports = readerSize.Width >= 0 && readerSize.Height >= 0;
  if (!kPictureLimits.Allows(declared->Width, declared->Height) ||
      (readerReports && !kPictureLimits.Allows(readerSize.Width, readerSize.Height)))
    throw PictureLoadError("picture dimensions outside the limits");
  if (bytes.size() < declared->LeastBytes) throw PictureLoadError("file too short for its dimensions");
  return *declared;
}

std::optional<TSize> ShrinkTargetOf(const ShrinkTarget& shrink, int32_t width, int32_t height) {
  auto target = shrink ? shrink(width, height) : std::nullopt;
  if (target && (target->Width <= 0 || target->Height <= 0)) target.reset();
  return target;
}

void BgraRowToBgr(const uint8_t* bgra, int32_t width, bool flatten, TColor fill, uint8_t* bgr) {
  const unsigned fillB = BlueOf(fill), fillG = GreenOf(fill), fillR = RedOf(fill);
  for (int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    const unsigned a = flatten ? bgra[3] : 255u;
    if (a == 255) {
      bgr[0] = bgra[0];
      bgr[1] = bgra[1];
      bgr[2] = bgra[2];
    } else {
      const unsigned na = 255 - a;
      bgr[0] = static_cast<uint8_t>((bgra[0] * a + fillB * na + 127) / 255);
      bgr[1] = static_cast<uint8_t>((bgra[1] * a + fillG * na + 127) / 255);
      bgr[2] = static_cast<uint8_t>((bgra[2] * a + fillR * na + 127) / 255);
    }
  }
}

BgrRowSink::BgrRowSink(int32_t width, int32_t height, std::optional<TSize> target) : target_(target) {
  resampling_ = target && (target->Width != width || target->Height != height);
  if (resampling_)
    stream_.Start(width, height, target->Width, target->Height);
  else
    result_.Resize(width, height);
}

void BgrRowSink::Push(const uint8_t* row) {
  if (resampling_) {
    stream_.PushRow(row);
  } else if (next_ < result_.Height()) {
    std::copy_n(row, 3 * static_cast<size_t>(result_.Width()), result_.Row(next_++));
  }
}

TDecoded BgrRowSink::Take() {
  TDecoded out;
  out.Graphic = resampling_ ? stream_.TakeResult() : std::move(result_);
  out.Fitted = target_.has_value();
  return out;
}

}  // namespace plume
