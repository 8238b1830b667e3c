/*
 * Converts between UTF-8, UTF-16 and code points: DecodeUtf8At reads one sequence and Utf8ToUtf16
 * walks the text with it, while Utf16ToUtf8 pairs surrogates and hands each code point to
 * AppendUtf8. Malformed input never stops a conversion; it becomes U+FFFD.
 */
#include "platform/TextEncoding.h"

namespace plume {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Example: U+1F600 gives the bytes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

Utf8Sequence DecodeUtf8At(std::string_view text, size_t at) {
  // `at` must be below text.size().
  const auto b0 = static_cast<unsigned char>(text[at]);
  size_t len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    len = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  }
  // A stray continuation byte or a lead byte of F8 and above leaves len at 0 and so is malformed,
  // as is a sequence running past the text's end.
  bool ok = len > 0 && at + len <= text.size();
  for (size_t k = 1; ok && k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[at + k]);
    if ((b & 0xC0) != 0x80) ok = false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode's end are malformed too.
  static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Example: C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is rejected as
  // overlong.
  if (ok && (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  // A malformed sequence counts as one byte, so the caller resumes at the next byte and each bad
  // byte yields its own U+FFFD.
  if (!ok) return {0, 1, false};
  return {cp, len, true};
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Sequence seq = DecodeUtf8At(text, i);
    i += seq.Length;
    if (!seq.Valid) {
      out += u'\xFFFD';
    } else if (seq.CodePoint >= 0x10000) {
      // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits give D83D, its low ten bits
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((seq.CodePoint - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((seq.CodePoint - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(seq.CodePoint);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate combines only with a low one right after it; any other surrogate stands
    // alone and becomes U+FFFD below.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace plume
