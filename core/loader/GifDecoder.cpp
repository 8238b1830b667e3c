#include "core/loader/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/loader/PictureError.h"
#include "core/loader/PictureLimits.h"

namespace plume {
namespace {

int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Skips a chain of data sub-blocks; false when the data ends first.
bool SkipSubBlocks(ByteSpan bytes, size_t& pos) {
  while (pos < bytes.size()) {
    const size_t len = bytes[pos++];
    if (len == 0) return true;
    pos += len;
  }
  return false;
}

struct MemoryReader {
  ByteSpan bytes;
  size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buf, int len) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (len <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(len), reader->bytes.size() - reader->pos);
  std::memcpy(buf, reader->bytes.data() + reader->pos, n);
  reader->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif = nullptr;
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// The rows of an interlaced image arrive in four passes.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced) {
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int32_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int32_t kStart[] = {0, 4, 2, 1};
  constexpr int32_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int32_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

}  // namespace

std::optional<TGifLayout> ReadGifLayout(ByteSpan bytes) {
  if (bytes.size() < 13) return std::nullopt;
  if (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0) return std::nullopt;
  TGifLayout layout;
  layout.Screen = {Le16(&bytes[6]), Le16(&bytes[8])};
  size_t pos = 13;
  if (bytes[10] & 0x80) pos += 3u << ((bytes[10] & 7) + 1);
  while (pos < bytes.size()) {
    const uint8_t kind = bytes[pos++];
    if (kind == 0x21) {  // extension: label, then sub-blocks
      if (++pos > bytes.size() || !SkipSubBlocks(bytes, pos)) return std::nullopt;
    } else if (kind == 0x2C) {  // image descriptor
      if (pos + 9 > bytes.size()) return std::nullopt;
      const int left = Le16(&bytes[pos]), top = Le16(&bytes[pos + 2]);
      layout.FirstImage = {left, top, left + Le16(&bytes[pos + 4]), top + Le16(&bytes[pos + 6])};
      layout.ImageData = pos + 9;
      return layout;
    } else {  // trailer or garbage: no image before it
      return std::nullopt;
    }
  }
  return std::nullopt;
}

TDecoded DecodeGif(ByteSpan bytes) {
  const auto layout = ReadGifLayout(bytes);
  if (!layout) throw PictureLoadError("not a GIF file or no image in it");
  const TRect frame = layout->FirstImage;
  if (!kPictureLimits.Allows(frame.Width(), frame.Height())) throw PictureLoadError("GIF image outside the limits");
  // A 12-bit code stands for at most 4096 pixels, so the image data cannot be shorter
  // than this (with a wide margin); a file that is must be lying about its size.
  if (bytes.size() - layout->ImageData < static_cast<uint64_t>(frame.Width()) * static_cast<uint64_t>(frame.Height()) / 8192)
    throw PictureLoadError("GIF file too short for its dimensions");
  // A zero screen is common in hand-made files: the first image then sets the size.
  TSize canvas = layout->Screen;
  if (canvas.Width == 0 || canvas.Height == 0) canvas = {frame.Width(), frame.Height()};
  if (!kPictureLimits.Allows(canvas.Width, canvas.Height)) throw PictureLoadError("GIF screen outside the limits");

  MemoryReader reader{bytes};
  int error = 0;
  GifCloser closer;
  closer.gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!closer.gif) throw PictureLoadError("GIF header unreadable");
  GifFileType* gif = closer.gif;

  int transparent = NO_TRANSPARENT_COLOR;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (record != IMAGE_DESC_RECORD_TYPE) {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) throw PictureLoadError("GIF record unreadable");
    if (record == TERMINATE_RECORD_TYPE) throw PictureLoadError("GIF without frames");
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) throw PictureLoadError("GIF extension unreadable");
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) throw PictureLoadError("GIF extension unreadable");
    }
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) throw PictureLoadError("GIF image descriptor unreadable");
  const GifImageDesc& desc = gif->Image;
  if (desc.Width != frame.Width() || desc.Height != frame.Height()) throw PictureLoadError("GIF structure mismatch");
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount <= 0) throw PictureLoadError("GIF without colour table");

  // Every index a pixel can hold, as the bitmap's 32-bit pixel: a row is then one word
  // store per pixel. Indices past the table show its first colour.
  uint32_t palette[256];
  for (int index = 0; index < 256; ++index) {
    const GifColorType& c = map->Colors[index < map->ColorCount ? index : 0];
    const uint8_t pixel[kPixelBytes] = {c.Blue, c.Green, c.Red, kOpaque};
    std::memcpy(&palette[index], pixel, sizeof palette[index]);
  }
  TDecoded result;
  result.Graphic.Resize(canvas.Width, canvas.Height);
  // Parts of the screen the first frame leaves uncovered, and its transparent pixels,
  // show the file's background colour.
  const TColor background = gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount
                                ? RGB(gif->SColorMap->Colors[gif->SBackGroundColor].Red,
                                      gif->SColorMap->Colors[gif->SBackGroundColor].Green,
                                      gif->SColorMap->Colors[gif->SBackGroundColor].Blue)
                                : RGB(0, 0, 0);
  result.Graphic.Fill(background);

  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  for (int32_t y : RowOrder(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) throw PictureLoadError("GIF data truncated or corrupt");
    const int32_t cy = desc.Top + y;
    if (cy < 0 || cy >= canvas.Height) continue;
    uint8_t* row = result.Graphic.Row(cy);
    for (int32_t x = 0; x < desc.Width; ++x) {
      const int32_t cx = desc.Left + x;
      if (cx >= canvas.Width) break;
      const GifPixelType index = line[static_cast<size_t>(x)];
      if (index == transparent) continue;
      std::memcpy(row + kPixelBytes * static_cast<size_t>(cx), &palette[index], sizeof palette[index]);
    }
  }
  return result;
}

}  // namespace plume
