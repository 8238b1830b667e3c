/*
 * Case-insensitive handling of settings text. UTF-8 is decoded to code points, lowered with
 * towlower, and then either re-encoded or passed to wcscoll. Undecodable bytes go through a
 * reserved surrogate range and come back unchanged, so folding never loses or merges them.
 * CompareText orders by locale, then by folded code points, then by raw bytes, so it returns zero
 * only for identical strings.
 */
#include "settings/CaseFold.h"

#include <cwchar>
#include <cwctype>
#include <limits>

namespace plume {
namespace {

// Decodes UTF-8 into code points; an invalid byte becomes U+DC00 + byte, which no valid
// character uses, so distinct inputs stay distinct.
std::u32string Widen(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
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
    // Fails for a byte that starts no sequence (len 0) and for a sequence cut off by the end of
    // the text.
    bool ok = len > 0 && i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80 for two bytes,
    // so C0 becomes U+DCC0 and 80 becomes U+DC80.
    static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      // Only the lead byte is escaped, and decoding resumes at the next byte, which may start a
      // valid sequence.
      out.push_back(char32_t{0xDC00} + b0);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Escaped bytes are 0x80 to 0xFF, so they occupy U+DC80 to U+DCFF. ASCII bytes never fail to
  // decode.
  if (cp >= 0xDC80 && cp <= 0xDCFF) {  // an undecodable byte, given back as it was
    out.push_back(static_cast<char>(cp - 0xDC00));
  } else if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u32string FoldWide(std::string_view text) {
  std::u32string wide = Widen(text);
  for (char32_t& c : wide) {
    // Escaped bytes are not characters and must come back unchanged.
    if (c >= 0xDC80 && c <= 0xDCFF) continue;
    // Where wide characters are 16 bits, the C library knows no case beyond them.
    if (c > std::numeric_limits<wint_t>::max()) continue;
    c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
  }
  return wide;
}

// The C library's wide form for collation: the code points themselves, or UTF-16 where
// wide characters are 16 bits.
std::wstring ForCollation(const std::u32string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    if constexpr (sizeof(wchar_t) < 4) {
      // Characters above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
      // 0xF600, giving 0xD83D then 0xDE00.
      if (c >= 0x10000) {
        out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  if (IsAscii(text)) {  // the common case, without the round trip through wide text
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : FoldWide(text)) AppendUtf8(out, c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Identical bytes need no folding.
  if (a.size() == b.size() && a == b) return true;
  return FoldCase(a) == FoldCase(b);
}

int CompareText(std::string_view a, std::string_view b) {
  const std::u32string fa = FoldWide(a);
  const std::u32string fb = FoldWide(b);
  // Locale collation decides first, but it may rank distinct strings as equal, so the ties fall
  // through to the later comparisons.
  const int byLocale = std::wcscoll(ForCollation(fa).c_str(), ForCollation(fb).c_str());
  if (byLocale != 0) return byLocale;
  const int byFolded = fa.compare(fb);
  if (byFolded != 0) return byFolded;
  return a.compare(b);
}

}  // namespace plume
