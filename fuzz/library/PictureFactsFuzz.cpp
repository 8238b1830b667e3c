// Feeds arbitrary bytes to the picture facts reader as a file: its first 16 KiB as the head,
// then the further parts the head points at, taken from the same bytes. Every fact must stay
// in its range and no further part may ask for more than a head's worth of an Exif item.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/library/PictureFacts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const plume::ByteSpan file(data, size);
  std::optional<plume::TFurtherPart> further;
  plume::TPictureFacts facts = plume::ReadPictureFacts(file.first(std::min(size, plume::kPictureHeadBytes)), &further);
  for (int reads = 0; further && reads < 4; ++reads) {
    if (further->Size > 64 * 1024) std::abort();
    const size_t at = static_cast<size_t>(std::min<uint64_t>(further->Offset, size));
    further = plume::ReadFurtherFacts(*further, file.subspan(at, std::min(further->Size, size - at)), facts);
  }
  if (facts.Width < 0 || facts.Height < 0 || (facts.Width == 0) != (facts.Height == 0)) std::abort();
  if (facts.Orientation < 1 || facts.Orientation > 8 || facts.Rating < -1 || facts.Rating > 5) std::abort();
  if (facts.Kind > plume::TPictureKind::Other) std::abort();
  return 0;
}
