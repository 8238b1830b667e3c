/*
 * Builds test pictures in memory: bitmaps are painted pixel by pixel or filled, then encoded to
 * JPEG by libjpeg, to GIF by giflib through a callback that appends to a byte vector, or to other
 * formats by QImage writing into a QBuffer. Each encoder returns the whole file as bytes, which
 * WriteFile can put on disk.
 */
#include "tests/loader/PictureFixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <jpeglib.h>
#include <gif_lib.h>

namespace plume::fixtures {

// Calls colour once per pixel, row by row from the top left.
Bitmap Painted(int32_t width, int32_t height, const std::function<TColor(int32_t, int32_t)>& colour) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.SetPixelColor(x, y, colour(x, y));
  return b;
}

Bitmap Solid(int32_t width, int32_t height, TColor colour) {
  Bitmap b(width, height);
  b.Fill(colour);
  return b;
}

// The bitmap's rows go to libjpeg as three bytes per pixel in BGR order; in_color_space is set
// before jpeg_set_defaults, which picks its defaults from it. jpeg_mem_dest fills a malloc'd
// buffer that is copied into the result and then freed.
Bytes EncodeJpeg(const Bitmap& bitmap, int quality, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines takes non-const rows, hence the cast; one row is written per call.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(static_cast<int32_t>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

namespace {
// giflib's write callback: UserData is the vector given to EGifOpen, and returning len reports
// every byte as written.
int WriteToVector(GifFileType* gif, const GifByteType* data, int len) {
  auto* bytes = static_cast<Bytes*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + len);
  return len;
}
}  // namespace

Bytes EncodeGif(const GifSpec& spec) {
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToVector, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  int mapSize = 2;
  while (mapSize < static_cast<int>(spec.Palette.size())) mapSize *= 2;
  ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
  for (size_t i = 0; i < spec.Palette.size(); ++i)
    map->Colors[i] = {RedOf(spec.Palette[i]), GreenOf(spec.Palette[i]), BlueOf(spec.Palette[i])};
  // GIF89 is asked for so the graphics control extension that carries transparency is allowed.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, spec.Width, spec.Height, 8, spec.BackgroundIndex, map);
  for (int f = 0; f < spec.Frames; ++f) {
    if (spec.Transparent >= 0) {
      GraphicsControlBlock gcb{};
      gcb.TransparentColor = spec.Transparent;
      GifByteType ext[4];
      const size_t n = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    EGifPutImageDesc(gif, 0, 0, spec.Width, spec.Height, spec.Interlaced, nullptr);
    // Interlaced images are written in pass order.
    std::vector<int32_t> order;
    if (spec.Interlaced) {
      // Example for a height of 10: pass one writes rows 0 and 8, pass two row 4, pass three rows
      // 2 and 6, pass four rows 1, 3, 5, 7 and 9.
      const int32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int32_t y = start[p]; y < spec.Height; y += step[p]) order.push_back(y);
    } else {
      for (int32_t y = 0; y < spec.Height; ++y) order.push_back(y);
    }
    for (int32_t y : order) {
      // Indices must hold Width times Height entries; every frame writes the same rows.
      std::vector<GifPixelType> line(spec.Indices.begin() + y * spec.Width, spec.Indices.begin() + (y + 1) * spec.Width);
      EGifPutLine(gif, line.data(), spec.Width);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

Bytes EncodeWithQt(const Bitmap& bitmap, const char* format, const std::function<uint8_t(int32_t, int32_t)>& alpha) {
  // Without an alpha function the image is RGB32 and every pixel gets alpha 255.
  QImage image(bitmap.Width(), bitmap.Height(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.PixelColor(x, y);
      image.setPixel(x, y, qRgba(RedOf(c), GreenOf(c), BlueOf(c), alpha ? alpha(x, y) : 255));
    }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw std::runtime_error(std::string("cannot encode ") + format);
  return Bytes(data.begin(), data.end());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace plume::fixtures
