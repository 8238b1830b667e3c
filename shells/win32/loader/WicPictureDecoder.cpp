// The Windows shell's picture decoder: the system's imaging component, its decoder chosen by
// the file's extension alone, frame 0, for the formats PackingBounds.h bounds. The same
// checks and row conversion as the Qt shell's decoder (ShellDecoding.h), so a file is
// refused, flattened and shrunk alike on both systems. With `upright`, the picture is turned by
// its photo orientation metadata (the system's "System.Photo.Orientation" policy: EXIF in
// TIFF, JPEG-in-JFIF and HEIF), turned by the core's OrientPicture after the rows are
// converted (and shrunk), as the core's own decoders do. JPEG and GIF are decoded in the core
// and never come here, so nothing is turned twice.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/loader/Orientation.h"
#include "core/loader/PictureDecoder.h"
#include "core/loader/TextPainter.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"
#include "core/loader/ShellDecoding.h"
#include "shells/win32/loader/ComThread.h"
#include "shells/win32/loader/Win32LoaderShell.h"

namespace plume {
namespace {

using win32::ComRef;

struct ContainerRow {
  std::string_view Format;  // the lower-case extension
  const GUID* Container;
};

// Formats without a packing bound are not read, whatever decoders the system has.
const std::array<ContainerRow, 9> kContainers{{
    {"bmp", &GUID_ContainerFormatBmp},
    {"png", &GUID_ContainerFormatPng},
    {"tif", &GUID_ContainerFormatTiff},
    {"tiff", &GUID_ContainerFormatTiff},
    {"ico", &GUID_ContainerFormatIco},
    {"jfif", &GUID_ContainerFormatJpeg},
    {"webp", &GUID_ContainerFormatWebp},  // where the system has its decoder
    {"heic", &GUID_ContainerFormatHeif},  // where the system has its decoder (an extension)
    {"heif", &GUID_ContainerFormatHeif},
}};

// The frame's photo orientation, 1 when it has none or the container keeps no metadata.
int PhotoOrientation(IWICBitmapFrameDecode* frame) {
  ComRef<IWICMetadataQueryReader> query;
  if (FAILED(frame->GetMetadataQueryReader(query.Put()))) return 1;
  PROPVARIANT value;
  PropVariantInit(&value);
  int orientation = 1;
  // The system's photo policy first; the tag's own places where a component knows no policy.
  for (const wchar_t* name : {L"System.Photo.Orientation", L"/ifd/{ushort=274}", L"/app1/ifd/{ushort=274}"}) {
    const bool found = SUCCEEDED(query->GetMetadataByName(name, &value)) && value.vt == VT_UI2;
    if (found && value.uiVal >= 1 && value.uiVal <= 8) orientation = value.uiVal;
    PropVariantClear(&value);
    if (found) break;
  }
  return orientation;
}

const GUID* ContainerFor(std::string_view format) {
  for (const ContainerRow& row : kContainers)
    if (row.Format == format) return row.Container;
  return nullptr;
}

std::string Lower(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

// Rows converted at a time: a small 32-bit strip instead of a second full-size picture.
constexpr int32_t kStripRows = 16;

class WicPictureDecoder final : public PictureDecoder {
 public:
  TDecoded Decode(ByteSpan bytes, const std::string& format, bool flatten, TColor fill,
                  const ShrinkTarget& shrink, bool upright) override {
    const std::string name = Lower(format);
    const GUID* container = ContainerFor(name);
    if (container == nullptr || !HasPackingBound(name)) throw PictureLoadError("no reader for this extension");
    if (bytes.size() > kPictureLimits.MaxFileBytes) throw PictureLoadError("file too large");  // and so fits a DWORD
    IWICImagingFactory* factory = win32::ThreadImagingFactory();
    if (factory == nullptr) throw PictureLoadError("the system's imaging component is not available");

    // The decoder of the extension's format, not one the system would guess from the bytes.
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    bool readable = SUCCEEDED(factory->CreateStream(stream.Put())) &&
                    SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    if (readable && FAILED(factory->CreateDecoder(*container, nullptr, decoder.Put())))
      throw PictureLoadError("no reader for this extension");
    readable = readable && SUCCEEDED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) &&
               SUCCEEDED(decoder->GetFrame(0, frame.Put())) && SUCCEEDED(frame->GetSize(&width, &height));
    const TSize readerSize = readable && width <= INT32_MAX && height <= INT32_MAX
                                 ? TSize{static_cast<int32_t>(width), static_cast<int32_t>(height)}
                                 : TSize{-1, -1};
    // Refused from the header, with the same reasons as on every system, before any pixels.
    CheckDeclaredPicture(bytes, name, readerSize);
    if (!readable) throw PictureLoadError("picture data unreadable");

    // How the stored rows are to be turned; the shrink target is asked about the upright size.
    const int orientation = upright ? PhotoOrientation(frame.Get()) : 1;
    IWICBitmapSource* source = frame.Get();

    ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
      throw PictureLoadError("picture data unreadable");

    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    std::optional<TSize> target;
    if (shrink)
      target = StoredShrinkTarget([&shrink](int32_t a, int32_t b) { return ShrinkTargetOf(shrink, a, b); }, w, h,
                                  orientation);
    PixelRowSink sink(w, h, target);
    const UINT stride = 4 * width;
    std::vector<uint8_t> strip(static_cast<size_t>(stride) * static_cast<size_t>(std::min(kStripRows, h)));
    for (int32_t top = 0; top < h; top += kStripRows) {
      const int32_t rows = std::min(kStripRows, h - top);
      const WICRect rect{0, top, w, rows};
      if (FAILED(converter->CopyPixels(&rect, stride, stride * static_cast<UINT>(rows), strip.data())))
        throw PictureLoadError("picture data unreadable");
      for (int32_t y = 0; y < rows; ++y) {
        BgraRowToPixels(strip.data() + static_cast<size_t>(y) * stride, w, flatten, fill, sink.NextRow());
        sink.Commit();
      }
    }
    TDecoded out = sink.Take();
    OrientPicture(out.Graphic, orientation);
    return out;
  }
};

}  // namespace

void InstallWin32LoaderShell() {
  static WicPictureDecoder decoder;
  InstallShellPictureDecoder(&decoder);
  InstallShellTextPainter(&GdiTextPainterInstance);
}

}  // namespace plume
