// The shell's picture decoder and text painter, as the shell installed them. Without a shell
// (a core-only build, or before the shell starts) there are no captions and only the formats
// decoded in the core.
#include <atomic>

#include "core/loader/PictureDecoder.h"
#include "core/loader/PictureError.h"
#include "core/loader/TextPainter.h"

namespace plume {
namespace {

class NoPictureDecoder final : public PictureDecoder {
 public:
  TDecoded Decode(ByteSpan, const std::string&, bool, TColor, const ShrinkTarget&, bool) override { throw PictureLoadError("no decoder"); }
};

// Installed once at start, read from the loading threads afterwards.
std::atomic<PictureDecoder*> installedDecoder{nullptr};
std::atomic<TextPainterSource> installedPainter{nullptr};

}  // namespace

void InstallShellPictureDecoder(PictureDecoder* decoder) { installedDecoder.store(decoder); }

PictureDecoder& ShellPictureDecoder() {
  static NoPictureDecoder none;
  PictureDecoder* decoder = installedDecoder.load();
  return decoder != nullptr ? *decoder : none;
}

void InstallShellTextPainter(TextPainterSource painter) { installedPainter.store(painter); }

TextPainter* ShellTextPainter() {
  const TextPainterSource source = installedPainter.load();
  return source != nullptr ? source() : nullptr;
}

}  // namespace plume
