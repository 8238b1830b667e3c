#pragma once
// The Win32 part's own helpers: UTF-8 names to the UTF-16 the W functions take, and back.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/TextEncoding.h"

namespace plume::win32 {

inline std::wstring Wide(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::string Narrow(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// A handle closed on every path out.
struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (Valid()) CloseHandle(h);
  }
  bool Valid() const { return h != INVALID_HANDLE_VALUE && h != nullptr; }
};

}  // namespace plume::win32
