#include "core/library/IsoBoxes.h"

#include <array>
#include <string_view>

namespace plume {
namespace {

constexpr uint32_t FourCc(std::string_view s) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}

// Big-endian numbers of 0 to 8 bytes, read in order; past the end every read gives 0 and the
// cursor stays failed.
class Cursor {
 public:
  explicit Cursor(ByteSpan b, size_t at = 0) : b_(b), at_(at), ok_(at <= b.size()) {}
  uint64_t Take(size_t n) {
    if (!ok_ || n > 8 || b_.size() - at_ < n) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | b_[at_ + i];
    at_ += n;
    return v;
  }
  void Skip(uint64_t n) {
    if (!ok_ || b_.size() - at_ < n) {
      ok_ = false;
      return;
    }
    at_ += static_cast<size_t>(n);
  }
  bool Ok() const { return ok_; }
  size_t At() const { return at_; }

 private:
  ByteSpan b_;
  size_t at_;
  bool ok_;
};

struct TBox {
  uint32_t Type = 0;
  ByteSpan Body;  // cut short where the bytes end
};

// The boxes one after another in `b`; the walk ends at the end of the bytes or at a size
// that cannot be.
class BoxWalk {
 public:
  explicit BoxWalk(ByteSpan b) : b_(b) {}
  std::optional<TBox> Next() {
    Cursor c(b_, at_);
    uint64_t size = c.Take(4);
    const auto type = static_cast<uint32_t>(c.Take(4));
    if (size == 1) size = c.Take(8);
    if (!c.Ok()) return std::nullopt;
    if (size == 0) size = b_.size() - at_;  // up to the end of the file
    const size_t header = c.At() - at_;
    if (size < header) {
      at_ = b_.size();
      return std::nullopt;
    }
    const size_t end = size > b_.size() - at_ ? b_.size() : at_ + static_cast<size_t>(size);
    const TBox box{type, b_.subspan(c.At(), end - c.At())};
    at_ = end;
    return box;
  }

 private:
  ByteSpan b_;
  size_t at_ = 0;
};

// A full box's body after its version and flags.
ByteSpan FullBoxBody(ByteSpan body) { return body.size() < 4 ? ByteSpan{} : body.subspan(4); }
uint8_t VersionOf(ByteSpan body) { return body.empty() ? 0 : body[0]; }

uint32_t PrimaryItem(ByteSpan pitm) {
  Cursor c(pitm, 4);
  return static_cast<uint32_t>(c.Take(VersionOf(pitm) == 0 ? 2 : 4));
}

// The id of the first item of type `Exif`; 0 when there is none.
uint32_t ExifItem(ByteSpan iinf) {
  Cursor c(iinf, 4);
  c.Skip(VersionOf(iinf) == 0 ? 2 : 4);  // the entry count: the walk goes by the bytes
  if (!c.Ok()) return 0;
  BoxWalk walk(iinf.subspan(c.At()));
  while (const auto infe = walk.Next()) {
    if (infe->Type != FourCc("infe") || VersionOf(infe->Body) < 2) continue;
    Cursor e(infe->Body, 4);
    const auto id = static_cast<uint32_t>(e.Take(VersionOf(infe->Body) == 2 ? 2 : 4));
    e.Skip(2);  // protection index
    if (e.Take(4) == FourCc("Exif") && e.Ok()) return id;
  }
  return 0;
}

struct TIlocSizes {
  size_t Offset, Length, Base, Index;
};

bool ValidFieldSize(size_t n) { return n == 0 || n == 4 || n == 8; }

// The first extent of item `id`: from the file's start (construction 0) or from the start of
// the `idat` box's data (construction 1, `inIdat`).
std::optional<TItemPlace> ItemPlace(ByteSpan iloc, uint32_t id, bool& inIdat) {
  const uint8_t version = VersionOf(iloc);
  Cursor c(iloc, 4);
  const auto packed = static_cast<size_t>(c.Take(2));
  const TIlocSizes sizes{packed >> 12, packed >> 8 & 15, packed >> 4 & 15, version == 1 || version == 2 ? packed & 15 : 0};
  if (!ValidFieldSize(sizes.Offset) || !ValidFieldSize(sizes.Length) || !ValidFieldSize(sizes.Base) ||
      !ValidFieldSize(sizes.Index))
    return std::nullopt;
  const size_t idSize = version < 2 ? 2 : 4;
  const uint64_t items = c.Take(idSize);
  const size_t extentSize = sizes.Index + sizes.Offset + sizes.Length;
  // Every item takes at least four bytes, so the bytes bound the walk whatever the count says.
  for (uint64_t i = 0; i < items && c.Ok(); ++i) {
    const auto item = static_cast<uint32_t>(c.Take(idSize));
    const uint64_t construction = version == 1 || version == 2 ? c.Take(2) & 15 : 0;
    c.Skip(2);  // data reference
    const uint64_t base = c.Take(sizes.Base);
    const uint64_t extents = c.Take(2);
    if (item != id || extents == 0) {
      c.Skip(extents * extentSize);
      continue;
    }
    c.Skip(sizes.Index);
    const uint64_t offset = c.Take(sizes.Offset), length = c.Take(sizes.Length);
    if (!c.Ok() || construction > 1 || base + offset < base) return std::nullopt;
    inIdat = construction == 1;
    return TItemPlace{base + offset, length};
  }
  return std::nullopt;
}

// The `ispe` among the properties `ipma` gives item `id` in `iprp`.
void ReadPrimarySize(ByteSpan iprp, uint32_t id, TIsoPicture& picture) {
  ByteSpan ipco, ipma;
  BoxWalk walk(iprp);
  while (const auto box = walk.Next()) {
    if (box->Type == FourCc("ipco") && ipco.empty()) ipco = box->Body;
    if (box->Type == FourCc("ipma") && ipma.empty()) ipma = box->Body;
  }
  std::array<uint16_t, 255> wanted{};  // the item's property indices (1-based)
  size_t count = 0;
  const bool wide = ipma.size() >= 4 && (ipma[3] & 1) != 0;
  Cursor c(ipma, 4);
  const uint64_t entries = c.Take(4);
  for (uint64_t i = 0; i < entries && c.Ok() && count == 0; ++i) {
    const auto item = static_cast<uint32_t>(c.Take(VersionOf(ipma) < 1 ? 2 : 4));
    const auto associations = static_cast<size_t>(c.Take(1));
    for (size_t a = 0; a < associations && c.Ok(); ++a) {
      const uint64_t index = wide ? c.Take(2) & 0x7FFF : c.Take(1) & 0x7F;
      if (item == id) wanted[count++] = static_cast<uint16_t>(index);
    }
  }
  BoxWalk properties(ipco);
  size_t index = 0;
  while (const auto property = properties.Next()) {
    ++index;
    if (property->Type != FourCc("ispe")) continue;
    for (size_t k = 0; k < count; ++k) {
      if (wanted[k] != index) continue;
      Cursor s(property->Body, 4);
      const uint64_t width = s.Take(4), height = s.Take(4);
      if (!s.Ok() || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return;
      picture.Width = static_cast<int32_t>(width);
      picture.Height = static_cast<int32_t>(height);
      return;
    }
  }
}

struct TMetaBoxes {
  ByteSpan Pitm, Iinf, Iloc, Iprp, Idat;
};

TMetaBoxes MetaBoxesOf(ByteSpan meta) {
  TMetaBoxes boxes;
  BoxWalk walk(FullBoxBody(meta));
  while (const auto box = walk.Next()) {
    ByteSpan* slot = box->Type == FourCc("pitm")   ? &boxes.Pitm
                     : box->Type == FourCc("iinf") ? &boxes.Iinf
                     : box->Type == FourCc("iloc") ? &boxes.Iloc
                     : box->Type == FourCc("iprp") ? &boxes.Iprp
                     : box->Type == FourCc("idat") ? &boxes.Idat
                                                   : nullptr;
    if (slot && slot->empty()) *slot = box->Body;
  }
  return boxes;
}

bool IsHeifBrand(uint32_t brand) {
  for (std::string_view b : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "mif2"})
    if (brand == FourCc(b)) return true;
  return false;
}

}  // namespace

TIsoBrand IsoBrandOf(ByteSpan head) {
  BoxWalk walk(head);
  const auto ftyp = walk.Next();
  if (!ftyp || ftyp->Type != FourCc("ftyp") || ftyp->Body.size() < 8) return TIsoBrand::NotIso;
  // The major brand, then the compatible ones after the minor version.
  bool heif = false;
  for (size_t at = 0; at + 4 <= ftyp->Body.size(); at += at == 0 ? 8 : 4) {
    const auto brand = static_cast<uint32_t>(Cursor(ftyp->Body, at).Take(4));
    if (brand == FourCc("avif") || brand == FourCc("avis")) return TIsoBrand::Avif;
    heif = heif || IsHeifBrand(brand);
  }
  return heif ? TIsoBrand::Heif : TIsoBrand::Other;
}

TIsoPicture ReadIsoPicture(ByteSpan head) {
  TIsoPicture picture;
  BoxWalk top(head);
  std::optional<TBox> meta = top.Next();
  while (meta && meta->Type != FourCc("meta")) meta = top.Next();
  if (!meta) return picture;
  const TMetaBoxes boxes = MetaBoxesOf(meta->Body);
  if (!boxes.Pitm.empty()) ReadPrimarySize(boxes.Iprp, PrimaryItem(boxes.Pitm), picture);
  const uint32_t exif = boxes.Iinf.empty() ? 0 : ExifItem(boxes.Iinf);
  bool inIdat = false;
  auto place = exif == 0 ? std::nullopt : ItemPlace(boxes.Iloc, exif, inIdat);
  if (place && inIdat) {
    // Data inside the `idat` box: its place in the file is the box's place in the head.
    if (boxes.Idat.empty() || place->Offset > boxes.Idat.size())
      place.reset();
    else
      place->Offset += static_cast<uint64_t>(boxes.Idat.data() - head.data());
  }
  picture.Exif = place;
  return picture;
}

}  // namespace plume
