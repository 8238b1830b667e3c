/*
 * Decodes text in a numbered code page to UTF-8 through iconv, with one converter per decoder that
 * every Decode reuses. Each byte that cannot be converted becomes U+FFFD. If the converter failed
 * to open, every input byte becomes U+FFFD.
 */
#include "platform/TextEncoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace plume {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

iconv_t Converter(void* p) { return static_cast<iconv_t>(p); }

}  // namespace

CodePageDecoder::CodePageDecoder(int32_t codePage) : codePage_(codePage) {
  // Through iconv even for UTF-8, so malformed sequences become replacements too.
  const std::string name = codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage);
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter != reinterpret_cast<iconv_t>(-1)) converter_ = converter;
}

CodePageDecoder::~CodePageDecoder() {
  if (converter_ != nullptr) iconv_close(Converter(converter_));
}

bool CodePageDecoder::Usable() const { return converter_ != nullptr; }

void CodePageDecoder::Decode(std::string_view bytes, std::string& out) {
  if (converter_ == nullptr) {
    for (size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, kReplacement);
    return;
  }
  const iconv_t converter = Converter(converter_);
  // Resets the shift state so a previous call's input cannot affect this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::array<char, 256> buffer{};
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t rc = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    // Output converted before an error is kept in every case.
    out.append(buffer.data(), buffer.size() - outLeft);
    if (rc != static_cast<std::size_t>(-1)) break;
    // E2BIG only means the 256-byte buffer filled, so the loop empties it and goes on.
    if (error == E2BIG) continue;
    // A byte the code page does not know, or a sequence cut short: one replacement each.
    AppendUtf8(out, kReplacement);
    // EINVAL, a sequence cut short at the end, stops decoding after its one replacement, while
    // EILSEQ skips one byte and carries on.
    if (error != EILSEQ) break;
    ++in;
    --inLeft;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace plume
