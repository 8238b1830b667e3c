// The Qt shell's picture decoder: Qt's image reader, chosen by the file's extension.
#include "core/loader/PictureDecoder.h"
#include "core/loader/TextPainter.h"
#include "shells/qt/loader/QtLoaderShell.h"
#include "shells/qt/loader/QtImageDecoder.h"

namespace plume {
namespace {

class QtPictureDecoder final : public PictureDecoder {
 public:
  TDecoded Decode(ByteSpan bytes, const std::string& format, bool flatten, TColor fill,
                  const ShrinkTarget& shrink, bool upright) override {
    return DecodeWithQt(bytes, format, flatten, fill, shrink, upright);
  }
};

}  // namespace

void InstallQtLoaderShell() {
  static QtPictureDecoder decoder;
  InstallShellPictureDecoder(&decoder);
  InstallShellTextPainter(&QtTextPainterOfApplication);
}

}  // namespace plume
