/*
 * Decodes an RCDATA image resource into a GDI bitmap through WIC: the bytes feed a memory stream,
 * a decoder takes frame 0, a converter turns it into 32-bit BGR, and the pixels are copied into a
 * top-down DIB section. Each failure returns null, and the ComRef wrappers release every COM
 * object made so far, however the function leaves.
 */
#include "shells/win32/dialog/DialogBackground.h"

#include <wincodec.h>

#include <cstdint>

namespace plume {

namespace {

// Releases a COM interface on every path out.
template <typename T>
struct ComRef {
  // Filled through &p by the creating call; the wrapper owns that one reference.
  T* p = nullptr;
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
};

}  // namespace

HBITMAP LoadPictureResource(HINSTANCE instance, int id) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, resource);
  const DWORD size = SizeofResource(instance, resource);
  auto* bytes = static_cast<BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  // Resource memory belongs to the module and is not freed here; a zero-size resource leaves
  // nothing to decode.
  if (bytes == nullptr || size == 0) return nullptr;

  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory.p))) ||
      FAILED(factory->CreateStream(&stream.p)) || FAILED(stream->InitializeFromMemory(bytes, size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder.p)) ||
      FAILED(decoder->GetFrame(0, &frame.p)) || FAILED(factory->CreateFormatConverter(&converter.p)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return nullptr;

  UINT width = 0, height = 0;
  // The 4096 limit keeps stride * height within a UINT: 4096 * 4 * 4096 = 67,108,864 bytes.
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 4096 || height > 4096)
    return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC hands the rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // At 4 bytes per pixel each row is already a multiple of four bytes, as DIB rows need, so this
  // stride matches the section's; width 300 gives 1200 bytes.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    // The caller only receives a filled bitmap, so a failed copy deletes the section here.
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace plume
