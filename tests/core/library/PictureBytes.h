#pragma once
// Picture files written byte by byte for the facts reader's tests (and its benchmark): only
// the parts the reader looks at are real; pixel data is filler.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/loader/ExifBlock.h"

namespace plume::fixtures {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& b, std::string_view text) { b.insert(b.end(), text.begin(), text.end()); }
inline void Be16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
inline void Be32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
inline void Le16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void Le32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// One TIFF tag: a SHORT, or ASCII text when `text` is not empty.
struct TTag {
  uint16_t Tag = 0;
  uint32_t Value = 0;
  std::string Text;
};

// A TIFF-structured block: IFD0 with `ifd0`, and an Exif IFD with `exif` when not empty.
inline Bytes TiffBlock(const std::vector<TTag>& ifd0, const std::vector<TTag>& exif, bool bigEndian = false) {
  TiffWriter w(bigEndian);
  const auto n0 = static_cast<uint32_t>(ifd0.size() + (exif.empty() ? 0 : 1));
  const auto n1 = static_cast<uint32_t>(exif.size());
  const uint32_t exifAt = 8 + 2 + 12 * n0 + 4;
  uint32_t dataAt = exifAt + (exif.empty() ? 0 : 2 + 12 * n1 + 4);
  std::string data;
  auto entry = [&](const TTag& t) {
    if (t.Text.empty()) return w.Entry(t.Tag, 3, 1, t.Value, true);
    w.Entry(t.Tag, 2, static_cast<uint32_t>(t.Text.size() + 1), dataAt + static_cast<uint32_t>(data.size()));
    data += t.Text;
    data += '\0';
  };
  w.U16(n0);
  for (const TTag& t : ifd0) entry(t);
  if (!exif.empty()) w.Entry(0x8769, 4, 1, exifAt);
  w.U32(0);
  if (!exif.empty()) {
    w.U16(n1);
    for (const TTag& t : exif) entry(t);
    w.U32(0);
  }
  for (char c : data) w.Put(static_cast<uint8_t>(c));
  return w.bytes;
}

inline void JpegSegment(Bytes& b, uint8_t marker, const Bytes& payload) {
  b.insert(b.end(), {0xFF, marker});
  Be16(b, static_cast<uint32_t>(payload.size() + 2));
  b.insert(b.end(), payload.begin(), payload.end());
}

inline Bytes XmpPacket(std::string_view rating) {
  Bytes b;
  Append(b, std::string_view("http://ns.adobe.com/xap/1.0/\0", 29));
  Append(b, "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description ");
  Append(b, rating);
  Append(b, "</rdf:Description></rdf:RDF></x:xmpmeta>");
  return b;
}

struct TJpegParts {
  int32_t Width = 0, Height = 0;
  Bytes Exif;                // a TIFF block for the APP1 Exif segment; none when empty
  std::string Xmp;           // what XmpPacket holds; no XMP segment when empty
  size_t PaddingBefore = 0;  // bytes of APP2 segments before the frame header
};

// A JPEG's header part (a table segment whose bytes look like a size, then the frame
// header), a scan of filler and the end.
inline Bytes JpegFile(const TJpegParts& parts) {
  Bytes b{0xFF, 0xD8};
  if (!parts.Exif.empty()) {
    Bytes app1;
    Append(app1, std::string_view("Exif\0\0", 6));
    app1.insert(app1.end(), parts.Exif.begin(), parts.Exif.end());
    JpegSegment(b, 0xE1, app1);
  }
  for (size_t left = parts.PaddingBefore; left > 0;) {
    const size_t n = std::min<size_t>(left, 60000);
    JpegSegment(b, 0xE2, Bytes(n, 0x55));
    left -= n;
  }
  if (!parts.Xmp.empty()) JpegSegment(b, 0xE1, XmpPacket(parts.Xmp));
  JpegSegment(b, 0xC4, Bytes{0x00, 0x07, 0x77, 0x07, 0x77, 0, 0});  // DHT: not a frame header
  Bytes sof{8};
  Be16(sof, static_cast<uint32_t>(parts.Height));
  Be16(sof, static_cast<uint32_t>(parts.Width));
  sof.insert(sof.end(), {1, 1, 0x11, 0});
  JpegSegment(b, 0xC2, sof);
  JpegSegment(b, 0xDA, Bytes{1, 1, 0, 0, 63, 0});
  b.insert(b.end(), 64, 0x3C);
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

inline Bytes PngFile(uint32_t width, uint32_t height) {
  Bytes b{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  Be32(b, 13);
  Append(b, "IHDR");
  Be32(b, width);
  Be32(b, height);
  b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});  // depth, RGB, methods, a CRC nobody checks
  Be32(b, 0);
  Append(b, "IEND");
  Be32(b, 0);
  return b;
}

inline Bytes GifFile(uint32_t width, uint32_t height) {
  Bytes b;
  Append(b, "GIF89a");
  Le16(b, width);
  Le16(b, height);
  b.insert(b.end(), {0, 0, 0, 0x3B});
  return b;
}

// A bitmap with the 40-byte header, or the old 12-byte core header.
inline Bytes BmpFile(int32_t width, int32_t height, bool coreHeader = false) {
  Bytes b;
  Append(b, "BM");
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, coreHeader ? 26 : 54);
  Le32(b, coreHeader ? 12 : 40);
  if (coreHeader) {
    Le16(b, static_cast<uint32_t>(width));
    Le16(b, static_cast<uint32_t>(height));
    Le16(b, 1);
    Le16(b, 24);
  } else {
    Le32(b, static_cast<uint32_t>(width));
    Le32(b, static_cast<uint32_t>(height));
    Le16(b, 1);
    Le16(b, 24);
    b.insert(b.end(), 24, 0);
  }
  return b;
}

enum class TWebpKind { Lossy, Lossless, Extended };

inline Bytes WebpFile(TWebpKind kind, uint32_t width, uint32_t height) {
  Bytes chunk;
  if (kind == TWebpKind::Lossy) {
    Append(chunk, "VP8 ");
    Le32(chunk, 10);
    chunk.insert(chunk.end(), {0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A});
    Le16(chunk, width);
    Le16(chunk, height);
  } else if (kind == TWebpKind::Lossless) {
    Append(chunk, "VP8L");
    Le32(chunk, 5);
    chunk.push_back(0x2F);
    Le32(chunk, (width - 1) | (height - 1) << 14);
  } else {
    Append(chunk, "VP8X");
    Le32(chunk, 10);
    Le32(chunk, 0);
    chunk.insert(chunk.end(), {uint8_t(width - 1), uint8_t((width - 1) >> 8), uint8_t((width - 1) >> 16)});
    chunk.insert(chunk.end(), {uint8_t(height - 1), uint8_t((height - 1) >> 8), uint8_t((height - 1) >> 16)});
  }
  chunk.resize(chunk.size() + 8, 0);
  Bytes b;
  Append(b, "RIFF");
  Le32(b, static_cast<uint32_t>(chunk.size() + 4));
  Append(b, "WEBP");
  b.insert(b.end(), chunk.begin(), chunk.end());
  return b;
}

// A TIFF file: its IFD0 (size, orientation, dates, ratings) and a strip of filler.
inline Bytes TiffFile(const std::vector<TTag>& ifd0, const std::vector<TTag>& exif, bool bigEndian) {
  Bytes b = TiffBlock(ifd0, exif, bigEndian);
  b.insert(b.end(), 32, 0x80);
  return b;
}

// ---- ISO base media boxes.
inline Bytes Box(std::string_view type, const Bytes& body) {
  Bytes b;
  Be32(b, static_cast<uint32_t>(body.size() + 8));
  Append(b, type);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
inline Bytes FullBox(std::string_view type, uint8_t version, uint32_t flags, const Bytes& body) {
  Bytes full{version, uint8_t(flags >> 16), uint8_t(flags >> 8), uint8_t(flags)};
  full.insert(full.end(), body.begin(), body.end());
  return Box(type, full);
}
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

struct THeifParts {
  std::string_view Brand = "heic";
  uint32_t Width = 0, Height = 0;  // the primary item's ispe
  Bytes Exif;                      // a TIFF block for the Exif item; none when empty
  size_t MediaBefore = 0;          // bytes of picture data before the Exif item's
};

// ftyp, then meta (pitm, iinf, iloc, iprp with a thumbnail's ispe before the primary's) and
// mdat holding the picture's filler and the Exif item: a 4-byte offset, "Exif\0\0", the block.
inline Bytes HeifFile(const THeifParts& parts) {
  Bytes ftypBody;
  Append(ftypBody, parts.Brand);
  Be32(ftypBody, 0);
  Append(ftypBody, parts.Brand);
  if (parts.Brand != "isom") Append(ftypBody, "mif1");
  const Bytes ftyp = Box("ftyp", ftypBody);

  Bytes exifItem;
  Be32(exifItem, 6);
  Append(exifItem, std::string_view("Exif\0\0", 6));
  exifItem.insert(exifItem.end(), parts.Exif.begin(), parts.Exif.end());

  auto infe = [](uint16_t id, std::string_view type) {
    Bytes body;
    Be16(body, id);
    Be16(body, 0);
    Append(body, type);
    body.push_back(0);
    return FullBox("infe", 2, 0, body);
  };
  Bytes pitm;
  Be16(pitm, 1);
  Bytes iinfBody;
  Be16(iinfBody, parts.Exif.empty() ? 1 : 2);
  const Bytes iinf = FullBox("iinf", 0, 0, Concat({iinfBody, infe(1, "hvc1"), parts.Exif.empty() ? Bytes{} : infe(2, "Exif")}));
  auto ispe = [](uint32_t w, uint32_t h) {
    Bytes body;
    Be32(body, w);
    Be32(body, h);
    return FullBox("ispe", 0, 0, body);
  };
  const Bytes ipco = Box("ipco", Concat({ispe(64, 48), ispe(parts.Width, parts.Height)}));
  Bytes ipmaBody;
  Be32(ipmaBody, 1);
  Be16(ipmaBody, 1);
  ipmaBody.insert(ipmaBody.end(), {1, 0x82});  // item 1: property 2, essential
  const Bytes iprp = Box("iprp", Concat({ipco, FullBox("ipma", 0, 0, ipmaBody)}));

  // iloc version 1: 4-byte offsets and lengths, no base offset; its size is known before
  // the offsets it holds are.
  auto iloc = [&](uint32_t mediaAt) {
    Bytes body{0x44, 0x00};
    Be16(body, parts.Exif.empty() ? 1 : 2);
    auto item = [&](uint16_t id, uint32_t offset, uint32_t length) {
      Be16(body, id);
      Be16(body, 0);  // construction: from the file
      Be16(body, 0);
      Be16(body, 1);
      Be32(body, offset);
      Be32(body, length);
    };
    item(1, mediaAt, static_cast<uint32_t>(parts.MediaBefore));
    if (!parts.Exif.empty()) item(2, mediaAt + static_cast<uint32_t>(parts.MediaBefore), static_cast<uint32_t>(exifItem.size()));
    return FullBox("iloc", 1, 0, body);
  };
  auto meta = [&](uint32_t mediaAt) {
    return FullBox("meta", 0, 0, Concat({FullBox("hdlr", 0, 0, Bytes(21, 0)), FullBox("pitm", 0, 0, pitm), iinf, iloc(mediaAt), iprp}));
  };
  const size_t mediaAt = ftyp.size() + meta(0).size() + 8;
  Bytes media(parts.MediaBefore, 0x11);
  media.insert(media.end(), exifItem.begin(), exifItem.end());
  return Concat({ftyp, meta(static_cast<uint32_t>(mediaAt)), Box("mdat", media)});
}

}  // namespace plume::fixtures
