// Feeds arbitrary bytes to the rich-text reader: it must end, stay within its output limit
// and never read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/dialog/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  plume::TRtfLimits limits;
  limits.MaxHtmlBytes = 1 << 20;
  const std::string html = plume::RtfToHtml(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (html.size() > limits.MaxHtmlBytes + 4096) std::abort();
  return 0;
}
