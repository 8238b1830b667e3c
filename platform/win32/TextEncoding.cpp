/*
 * Decodes bytes of a Windows code page into UTF-8 by way of UTF-16, appending to the caller's
 * string.
 */
#include "platform/TextEncoding.h"

#include "platform/win32/Wide.h"

namespace plume {

CodePageDecoder::CodePageDecoder(int32_t codePage) : codePage_(codePage) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Usable() const { return codePage_ > 0 && IsValidCodePage(static_cast<UINT>(codePage_)); }

void CodePageDecoder::Decode(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  // An unusable page, or input too long for the int length, gives one U+FFFD per byte instead, so
  // the output still shows how much input there was.
  if (!Usable() || bytes.size() > 0x3FFFFFFF) {
    for (size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, 0xFFFD);
    return;
  }
  // Without MB_ERR_INVALID_CHARS the system puts its replacement in for unknown bytes.
  const UINT page = static_cast<UINT>(codePage_);
  const int length = static_cast<int>(bytes.size());
  // This first call only sizes the UTF-16 result. Zero means the conversion failed, and nothing is
  // appended.
  const int wide = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
  if (wide <= 0) return;
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(page, 0, bytes.data(), length, text.data(), wide);
  out += win32::Narrow(text);
}

}  // namespace plume
