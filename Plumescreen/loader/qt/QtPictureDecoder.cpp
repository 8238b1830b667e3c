// The Qt shell's picture decoder: Qt's image reader, chosen by the file's extension.
#include "Plumescreen/loader/PictureDecoder.h"
#include "Plumescreen/loader/QtImageDecoder.h"

namespace plume {
namespace {

class QtPictureDecoder final : public PictureDecoder {
 public:
  TDecoded Decode(ByteSpan bytes, const std::string& format, bool flatten, TColor fill) override {
    return DecodeWithQt(bytes, format, flatten, fill);
  }
};

}  // namespace

PictureDecoder& ShellPictureDecoder() {
  static QtPictureDecoder decoder;
  return decoder;
}

}  // namespace plume
