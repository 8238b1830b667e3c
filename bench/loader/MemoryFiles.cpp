// `loader_memory_files DIR`: writes the picture files whose loading peak-memory.sh measures:
// small files declaring pictures far larger than they could hold, the densest legitimate
// files of each format, one real 15000 x 15000 PNG inside the picture budget, and a
// 12-megapixel photo as a phone stores it: JPEG (turned by its EXIF orientation), HEIC, AVIF.
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/core/loader/ExifBlock.h"
#include "tests/core/loader/PictureFixtures.h"
#ifdef PLUME_PHONE_FIXTURES
#include "tests/core/loader/PhoneFixtures.h"
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: loader_memory_files DIR\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // Qt's image plugins are found through it
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using namespace plume::fixtures;
  const struct {
    const char* Name;
    Bytes (*Make)();
  } files[] = {
      {"hollow-16000.png", [] { return HollowPng(16000, 16000); }},
      {"hollow-16000-none.tif", [] { return HollowTiff(16000, 16000, 1); }},
      {"hollow-16000-lzw.tif", [] { return HollowTiff(16000, 16000, 5); }},
      {"hollow-16000-deflate.tif", [] { return HollowTiff(16000, 16000, 8); }},
      {"hollow-16000-g4.tif", [] { return HollowTiff(16000, 16000, 4); }},
      {"hollow-16000-rle.bmp", [] { return HollowRleBmp(16000, 16000); }},
      {"hollow-16000.ico", [] { return HollowIco(16000, 16000); }},
      {"hollow-16000-png.ico", [] { return IcoHolding(HollowPng(16000, 16000)); }},
      {"hollow-16383.webp", [] { return HollowWebp(16383, 16383); }},
      {"gif-header-16000.tif", [] { return GifHeader(16000, 16000, 28); }},
      {"flat-4000x3000.png", [] { return FlatWithQt(4000, 3000, "png"); }},
      {"flat-4000x3000-palette.png", [] { return FlatWithQt(4000, 3000, "png", -1, -1, true); }},
      {"flat-4000x3000-lzw.tif", [] { return FlatWithQt(4000, 3000, "tiff", -1, 1); }},
      {"flat-4000x3000.webp", [] { return FlatWithQt(4000, 3000, "webp"); }},
      {"flat-256x256.ico", [] { return FlatWithQt(256, 256, "ico"); }},
  };
  for (const auto& f : files) WriteFile((dir / f.Name).string(), f.Make());
  WriteBandsPng((dir / "bands-15000x15000.png").string(), 15000, 15000);
  // A phone's 12-megapixel photo: smooth light with some fine detail.
  const plume::Bitmap photo = Painted(4032, 3024, [](int32_t x, int32_t y) {
    return plume::RGB(static_cast<uint8_t>(x * 255 / 4032), static_cast<uint8_t>(y * 255 / 3024),
                      static_cast<uint8_t>(((x / 3) ^ (y / 3)) & 0x3F));
  });
  WriteFile((dir / "photo-12mp-exif6.jpg").string(), EncodeJpegWithExif(photo, ExifBlock(6), 90));
#ifdef PLUME_PHONE_FIXTURES
  WriteFile((dir / "photo-12mp.heic").string(), EncodeHeic(photo, 80));
  WriteFile((dir / "photo-12mp.avif").string(), EncodeAvif(photo));
#endif
  return 0;
}
