/*
 * Builds test pictures in memory: painted or solid bitmaps, real files from libjpeg, giflib and
 * Qt's writers, and hand-assembled files whose headers declare a size but carry next to no data.
 * The byte helpers Put, PutLe, PutBe32 and PngChunk assemble those headers, and PngHeader is
 * shared by HollowPng and the streaming band writer. WriteBandsPng feeds zlib one row at a time
 * and writes each filled output buffer as its own IDAT chunk, so the whole picture never sits in
 * memory. Failures that are checked (opening giflib, Qt's writers, zlib set-up) throw
 * std::runtime_error.
 */
#include "tests/core/loader/PictureFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <jpeglib.h>
#include <gif_lib.h>
#include <zlib.h>

namespace plume::fixtures {

// `colour` is called once per pixel, row by row.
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

namespace {

// Describes how each row handed to libjpeg is laid out; the defaults match a Bitmap row of
// kPixelBytes per pixel in blue, green, red order.
struct JpegInput {
  int Components = kPixelBytes;
  J_COLOR_SPACE Space = JCS_EXT_BGRX;  // the bitmap's own rows
  bool Progressive = false;
  const Bytes* ExifTiff = nullptr;
};

// Compresses the bitmap's rows, each handed to the encoder as `rowAt` gives it.
template <typename RowAt>
Bytes EncodeJpegRows(const Bitmap& bitmap, int quality, const JpegInput& in, RowAt rowAt) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows `out` itself and sets `size` when compression finishes; the buffer
  // is copied and freed at the end.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = in.Components;
  cinfo.in_color_space = in.Space;
  // Must follow in_color_space, because the defaults choose the stored colour space from it; CMYK
  // input therefore stays CMYK.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (in.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Markers are accepted only after jpeg_start_compress and before the first scanline.
  if (in.ExifTiff) {
    // The APP1 payload is "Exif" and two zero bytes, followed by the TIFF block unchanged.
    Bytes app1{'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), in.ExifTiff->begin(), in.ExifTiff->end());
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines takes non-const row pointers.
    JSAMPROW row = const_cast<JSAMPROW>(rowAt(static_cast<int32_t>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

Bytes EncodeJpegWith(const Bitmap& bitmap, int quality, bool progressive, const Bytes* exifTiff) {
  return EncodeJpegRows(bitmap, quality, JpegInput{kPixelBytes, JCS_EXT_BGRX, progressive, exifTiff},
                        [&bitmap](int32_t y) { return bitmap.Row(y); });
}

}  // namespace

Bytes EncodeJpeg(const Bitmap& bitmap, int quality, bool progressive) {
  return EncodeJpegWith(bitmap, quality, progressive, nullptr);
}

Bytes EncodeJpegWithExif(const Bitmap& bitmap, const Bytes& exifTiff, int quality) {
  return EncodeJpegWith(bitmap, quality, false, &exifTiff);
}

// One row buffer is refilled for each scanline, and the pointer it returns is consumed by
// jpeg_write_scanlines before the next call. A pixel of (230, 20, 20) becomes C 230, M 20, Y 20, K
// 255.
Bytes EncodeCmykJpeg(const Bitmap& bitmap, int quality) {
  std::vector<JSAMPLE> row(4 * static_cast<size_t>(bitmap.Width()));
  return EncodeJpegRows(bitmap, quality, JpegInput{4, JCS_CMYK, false, nullptr}, [&](int32_t y) {
    const uint8_t* p = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += kPixelBytes) {
      JSAMPLE* q = &row[4 * static_cast<size_t>(x)];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      q[3] = 255;
    }
    return static_cast<const JSAMPLE*>(row.data());
  });
}

namespace {
int WriteToVector(GifFileType* gif, const GifByteType* data, int len) {
  auto* bytes = static_cast<Bytes*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + len);
  return len;
}
}  // namespace

Bytes EncodeGif(const GifSpec& spec) {
  Bytes bytes;
  int error = 0;
  // The vector is giflib's UserData, so WriteToVector appends everything giflib emits.
  GifFileType* gif = EGifOpen(&bytes, WriteToVector, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  // GIF colour tables have power-of-two sizes with a minimum of 2: a 5-colour palette gets 8
  // slots.
  int mapSize = 2;
  while (mapSize < static_cast<int>(spec.Palette.size())) mapSize *= 2;
  ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
  for (size_t i = 0; i < spec.Palette.size(); ++i)
    map->Colors[i] = {RedOf(spec.Palette[i]), GreenOf(spec.Palette[i]), BlueOf(spec.Palette[i])};
  EGifSetGifVersion(gif, true);
  // Colour resolution 8 bits.
  EGifPutScreenDesc(gif, spec.Width, spec.Height, 8, spec.BackgroundIndex, map);
  for (int f = 0; f < spec.Frames; ++f) {
    // Each frame gets the same graphics control block, with only its transparent index set.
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
      // Pass order for a height of 10 is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
      const int32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int32_t y = start[p]; y < spec.Height; y += step[p]) order.push_back(y);
    } else {
      for (int32_t y = 0; y < spec.Height; ++y) order.push_back(y);
    }
    for (int32_t y : order) {
      // Indices must hold Width x Height entries; every frame repeats them.
      std::vector<GifPixelType> line(spec.Indices.begin() + y * spec.Width, spec.Indices.begin() + (y + 1) * spec.Width);
      EGifPutLine(gif, line.data(), spec.Width);
    }
  }
  // Closing writes the trailer; the map is freed only after.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

Bytes EncodeWithQt(const Bitmap& bitmap, const char* format, const std::function<uint8_t(int32_t, int32_t)>& alpha) {
  // ARGB32 only when an alpha function is given; otherwise every pixel is written with alpha 255.
  QImage image(bitmap.Width(), bitmap.Height(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.PixelColor(x, y);
      image.setPixel(x, y, qRgba(RedOf(c), GreenOf(c), BlueOf(c), alpha ? alpha(x, y) : 255));
    }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // Throws when Qt cannot write `format`, for instance when no plugin handles it.
  if (!image.save(&buffer, format)) throw std::runtime_error(std::string("cannot encode ") + format);
  return Bytes(data.begin(), data.end());
}

Bytes FlatWithQt(int32_t width, int32_t height, const char* format, int quality, int compression, bool indexed) {
  QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
  if (indexed) {
    // A one-entry table, and fill(0) points every pixel at it.
    image.setColorTable({qRgb(30, 120, 200)});
    image.fill(0);
  } else {
    image.fill(qRgb(30, 120, 200));
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  // Compression is set only when asked for; otherwise the writer's default applies.
  if (compression >= 0) writer.setCompression(compression);
  if (!writer.write(image)) throw std::runtime_error(std::string("cannot encode ") + format);
  return Bytes(data.begin(), data.end());
}

namespace {

void Put(Bytes& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
// Writes the `n` low bytes of `v`, least significant first: 0x0102 with n = 2 gives 02 01.
void PutLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A chunk's length counts only its data, and the CRC covers the type and the data; `start` marks
// where the type begins.
void PngChunk(Bytes& b, const char* type, const Bytes& data) {
  PutBe32(b, static_cast<uint32_t>(data.size()));
  const size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  PutBe32(b, static_cast<uint32_t>(crc32(0, &b[start], static_cast<uInt>(b.size() - start))));
}

Bytes PngHeader(uint32_t width, uint32_t height) {
  // PNG signature followed by a 13-byte IHDR.
  Bytes b{137, 'P', 'N', 'G', 13, 10, 26, 10};
  Bytes ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  Put(ihdr, {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
  PngChunk(b, "IHDR", ihdr);
  return b;
}

}  // namespace

// The IDAT holds a stream that inflates to nothing, so no row data backs the declared size.
Bytes HollowPng(uint32_t width, uint32_t height) {
  Bytes b = PngHeader(width, height);
  PngChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // an empty zlib stream
  PngChunk(b, "IEND", {});
  return b;
}

Bytes HollowTiff(uint32_t width, uint32_t height, uint16_t compression) {
  // Compression values 2 to 4 get 1-bit samples with photometric 0; anything else gets 8-bit
  // samples with photometric 1.
  const bool bilevel = compression >= 2 && compression <= 4;
  struct Entry {
    uint16_t Tag, Type;
    uint32_t Value;
  };
  // The strip offset 110 = 8 header + 2 count + 8 × 12 entries + 4 next pointer points at the 4
  // zero bytes written last. With rows per strip equal to height, that single 4-byte strip stands
  // for the whole picture.
  const Entry entries[] = {{256, 4, width},       {257, 4, height},        {258, 3, bilevel ? 1u : 8u},
                           {259, 3, compression}, {262, 3, bilevel ? 0u : 1u}, {273, 4, 8 + 2 + 8 * 12 + 4},
                           {278, 4, height},      {279, 4, 4}};
  // "II" means little-endian; 42 is the TIFF magic number, and the first directory follows at
  // offset 8.
  Bytes b{'I', 'I', 42, 0};
  PutLe(b, 8, 4);
  PutLe(b, 8, 2);
  for (const Entry& e : entries) {
    PutLe(b, e.Tag, 2);
    PutLe(b, e.Type, 2);
    // Every entry has a count of 1, so the value sits in the entry itself; in little-endian order
    // a SHORT fills its first two bytes.
    PutLe(b, 1, 4);
    PutLe(b, e.Value, 4);
  }
  PutLe(b, 0, 4);  // no further directory
  PutLe(b, 0, 4);  // the one strip
  return b;
}

Bytes HollowRleBmp(int32_t width, int32_t height) {
  Bytes b{'B', 'M'};
  // File size 64 = 14 file header + 40 info header + 8 palette + 2 RLE bytes; pixel data starts at
  // 62.
  PutLe(b, 14 + 40 + 8 + 2, 4);
  PutLe(b, 0, 4);
  PutLe(b, 14 + 40 + 8, 4);  // pixel data after a two-colour table
  PutLe(b, 40, 4);
  PutLe(b, static_cast<uint32_t>(width), 4);
  PutLe(b, static_cast<uint32_t>(height), 4);
  PutLe(b, 1, 2);
  PutLe(b, 8, 2);
  PutLe(b, 1, 4);  // RLE8
  PutLe(b, 2, 4);
  PutLe(b, 0, 4);
  PutLe(b, 0, 4);
  PutLe(b, 2, 4);  // colours used
  PutLe(b, 0, 4);
  Put(b, {0, 0, 0, 0, 255, 255, 255, 0});
  Put(b, {0, 1});  // end of bitmap at once
  return b;
}

Bytes HollowIco(int32_t width, int32_t height) {
  Bytes b;
  PutLe(b, 0, 2);
  PutLe(b, 1, 2);  // icon
  PutLe(b, 1, 2);  // one entry
  Put(b, {0, 0, 0, 0});  // width and height 0: the header's
  PutLe(b, 1, 2);
  PutLe(b, 32, 2);
  // The resource is 40 bytes, only the info header, with neither pixels nor mask.
  PutLe(b, 40, 4);
  // 22 = 6-byte directory header + one 16-byte entry.
  PutLe(b, 6 + 16, 4);
  PutLe(b, 40, 4);
  PutLe(b, static_cast<uint32_t>(width), 4);
  PutLe(b, static_cast<uint32_t>(height) * 2, 4);  // colours and mask
  PutLe(b, 1, 2);
  PutLe(b, 32, 2);
  for (int i = 0; i < 6; ++i) PutLe(b, 0, 4);
  return b;
}

Bytes IcoHolding(const Bytes& png) {
  Bytes b;
  PutLe(b, 0, 2);
  PutLe(b, 1, 2);
  PutLe(b, 1, 2);
  Put(b, {0, 0, 0, 0});
  PutLe(b, 1, 2);
  PutLe(b, 32, 2);
  // The entry's size is the PNG's length, so the entry covers exactly that PNG.
  PutLe(b, static_cast<uint32_t>(png.size()), 4);
  PutLe(b, 6 + 16, 4);
  b.insert(b.end(), png.begin(), png.end());
  return b;
}

Bytes HollowWebp(uint32_t width, uint32_t height) {
  Bytes b{'R', 'I', 'F', 'F'};
  // 25 counts "WEBP", the 8-byte VP8L chunk header and its 13-byte payload, but not the padding
  // byte.
  PutLe(b, 4 + 8 + 13, 4);
  Put(b, {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
  PutLe(b, 13, 4);
  b.push_back(0x2F);
  // 14 bits each for width - 1 and height - 1, so sides from 1 to 16384 fit: 100 x 50 packs 99 |
  // 49 << 14.
  PutLe(b, (width - 1) | ((height - 1) << 14), 4);  // no alpha, version 0
  // With the signature byte and the 4 size bytes, these 8 zero bytes complete the 13-byte payload.
  b.resize(b.size() + 8, 0);
  b.push_back(0);  // chunks are padded to even sizes
  return b;
}

// The whole file is 29 bytes, so a `keep` of 29 or more returns it whole; a `keep` of 13 leaves
// the signature and the screen descriptor.
Bytes GifHeader(uint16_t width, uint16_t height, size_t keep) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  PutLe(b, width, 2);
  PutLe(b, height, 2);
  // No global colour table; 0x2C at offset 13 starts the image descriptor at position 0, 0.
  Put(b, {0, 0, 0, 0x2C, 0, 0, 0, 0});
  PutLe(b, width, 2);
  PutLe(b, height, 2);
  // No local colour table, minimum code size 2, one two-byte data sub-block, the block terminator,
  // then the 0x3B trailer.
  Put(b, {0, 2, 2, 0x44, 0x01, 0, 0x3B});
  b.resize(std::min(keep, b.size()));
  return b;
}

void WriteBandsPng(const std::string& path, int32_t width, int32_t height) {
  std::ofstream out(path, std::ios::binary);
  auto write = [&](const Bytes& b) { out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size())); };
  write(PngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));

  // Zero-initialised, so zlib uses its default allocator.
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("zlib");
  Bytes row(1 + 3 * static_cast<size_t>(width));  // filter byte 0, then RGB
  // A 1 MiB output buffer; every time it fills, it is written as its own IDAT chunk.
  Bytes idat(1 << 20);
  // Loops while deflate filled the whole buffer, because more output may be waiting; with Z_FINISH
  // this drains the stream to its end.
  auto flush = [&](int mode) {
    do {
      z.next_out = idat.data();
      z.avail_out = static_cast<uInt>(idat.size());
      deflate(&z, mode);
      const size_t n = idat.size() - z.avail_out;
      if (n > 0) {
        Bytes chunk;
        PngChunk(chunk, "IDAT", Bytes(idat.begin(), idat.begin() + static_cast<std::ptrdiff_t>(n)));
        write(chunk);
      }
    } while (z.avail_out == 0);
  };
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &row[1 + 3 * static_cast<size_t>(x)];
      // Red is x + y modulo 256; green is (x - y) / 2, truncated to a byte.
      p[0] = static_cast<uint8_t>(x + y);
      p[1] = static_cast<uint8_t>((x - y) >> 1);
      // Blue is the row's share of the height: with height 100, row 50 gives 127. The product is
      // taken in 64 bits so y × 255 cannot overflow for tall pictures.
      p[2] = static_cast<uint8_t>(int64_t{y} * 255 / height);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    flush(Z_NO_FLUSH);
  }
  // The last compressed bytes and the end of the stream must be out before IEND.
  flush(Z_FINISH);
  deflateEnd(&z);
  Bytes end;
  PngChunk(end, "IEND", {});
  write(end);
}

// std::ofstream's default mode replaces any existing file's contents.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace plume::fixtures
