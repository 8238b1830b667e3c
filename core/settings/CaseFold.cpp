#include "core/settings/CaseFold.h"

#include <cwchar>
#include <cwctype>
#include <limits>

#include "platform/TextEncoding.h"

namespace plume {
namespace {

// Decodes UTF-8 into code points; an invalid byte becomes U+DC00 + byte, which no valid
// character uses, so distinct inputs stay distinct.
std::u32string Widen(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Sequence seq = DecodeUtf8At(text, i);
    out.push_back(seq.Valid ? seq.CodePoint : char32_t{0xDC00} + static_cast<unsigned char>(text[i]));
    i += seq.Length;
  }
  return out;
}

// Back to UTF-8; an undecodable byte is given back as it was.
void AppendNarrowed(std::string& out, char32_t cp) {
  if (cp >= 0xDC80 && cp <= 0xDCFF)
    out.push_back(static_cast<char>(cp - 0xDC00));
  else
    AppendUtf8(out, cp);
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u32string FoldWide(std::string_view text) {
  std::u32string wide = Widen(text);
  for (char32_t& c : wide) {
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
  for (const char32_t c : FoldWide(text)) AppendNarrowed(out, c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b) return true;
  return FoldCase(a) == FoldCase(b);
}

int CompareText(std::string_view a, std::string_view b) {
  const std::u32string fa = FoldWide(a);
  const std::u32string fb = FoldWide(b);
  const int byLocale = std::wcscoll(ForCollation(fa).c_str(), ForCollation(fb).c_str());
  if (byLocale != 0) return byLocale;
  const int byFolded = fa.compare(fb);
  if (byFolded != 0) return byFolded;
  return a.compare(b);
}

TextSortKey SortKeyOf(std::string_view text) {
  TextSortKey key;
  key.Folded = FoldWide(text);
  const std::wstring wide = ForCollation(key.Folded);
  // wcscmp of the transformed forms orders as wcscoll of the originals.
  const size_t length = std::wcsxfrm(nullptr, wide.c_str(), 0);
  key.Collated.resize(length + 1);
  std::wcsxfrm(key.Collated.data(), wide.c_str(), length + 1);
  key.Collated.resize(length);
  key.Bytes = std::string(text);
  return key;
}

bool SortsBefore(const TextSortKey& a, const TextSortKey& b) {
  if (const int c = std::wcscmp(a.Collated.c_str(), b.Collated.c_str()); c != 0) return c < 0;
  if (const int c = a.Folded.compare(b.Folded); c != 0) return c < 0;
  return a.Bytes < b.Bytes;
}

}  // namespace plume
