#pragma once
// Text inside the program is UTF-8. This converts at its edges: to and from UTF-16 for the
// system interfaces that take it, and from the 8-bit code pages that documents name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plume {

// One UTF-8 sequence read at a byte offset: its code point and length. A malformed one
// (cut short, overlong, a surrogate, past U+10FFFF) is one byte long and not Valid.
struct Utf8Sequence {
  char32_t CodePoint;
  size_t Length;
  bool Valid;
};
Utf8Sequence DecodeUtf8At(std::string_view text, size_t at);

// Appends one code point as UTF-8; a surrogate or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
// UTF-8 to UTF-16 and back; a malformed sequence (or a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Decodes text in one of the system's 8-bit or multi-byte code pages, named by its Windows
// number (1252, 1251, 932, 65001 for UTF-8...), into UTF-8.
class CodePageDecoder {
 public:
  explicit CodePageDecoder(int32_t codePage);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  // False when the system has no conversion for this code page.
  bool Usable() const;
  // Appends `bytes` as UTF-8; a byte the code page does not know, or a sequence cut short,
  // becomes one U+FFFD. Each call starts afresh.
  void Decode(std::string_view bytes, std::string& out);

 private:
  [[maybe_unused]] int32_t codePage_;  // the POSIX part keeps only its converter
  void* converter_ = nullptr;  // the system's conversion state, where it keeps one
};

}  // namespace plume
