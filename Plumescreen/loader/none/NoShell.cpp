// For builds without a shell that draws text or reads further picture formats (a core-only
// build): no captions, and only the formats decoded in the core.
#include "Plumescreen/loader/PictureDecoder.h"
#include "Plumescreen/loader/PictureError.h"
#include "Plumescreen/loader/TextPainter.h"

namespace plume {
namespace {

class NoPictureDecoder final : public PictureDecoder {
 public:
  TDecoded Decode(ByteSpan, const std::string&, bool, TColor) override { throw PictureLoadError("no decoder"); }
};

}  // namespace

TextPainter* ShellTextPainter() { return nullptr; }

PictureDecoder& ShellPictureDecoder() {
  static NoPictureDecoder decoder;
  return decoder;
}

}  // namespace plume
