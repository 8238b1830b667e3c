#include "core/dialog/TitleArea.h"

#include "core/Version.h"

namespace plume {

namespace {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first `count` characters of UTF-8 text, never cutting a character in two.
std::string_view FirstChars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  // Each step passes one lead byte and its 10xxxxxx continuation bytes, so a two-byte letter
  // counts once; a count of 0 gives the empty prefix.
  for (std::size_t chars = 0; pos < text.size() && chars < count; ++chars) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

}  // namespace

std::string DialogCaption() { return "Plume Image Screensaver Properties - version " + std::string(kVersion); }

std::size_t PosNoCase(std::string_view sub, std::string_view s) {
  // An empty `sub` counts as not found.
  if (sub.empty() || sub.size() > s.size()) return 0;
  for (std::size_t start = 0; start + sub.size() <= s.size(); ++start) {
    std::size_t i = 0;
    while (i < sub.size() && AsciiLower(sub[i]) == AsciiLower(s[start + i])) ++i;
    if (i == sub.size()) return start + 1;
  }
  return 0;
}

TTitleArea MakeTitleArea(std::string_view scrName, std::string_view author,
                         std::string_view website, std::string_view email) {
  constexpr std::string_view kScheme = "http://";
  TTitleArea area;
  area.Title = scrName;
  area.AuthorText = author;
  area.WebsiteText = website;
  area.WebsiteTarget = website;
  if (PosNoCase(kScheme, website) == 1)
    area.WebsiteText = FirstChars(website.substr(kScheme.size()), kWebsiteShownChars);

  const std::string mailTo = "mailto:" + std::string(email);
  // With a website and no mail address, none of these branches runs and the texts stay as copied.
  if (!email.empty() && !website.empty()) {
    area.AuthorTarget = mailTo;
  } else if (!email.empty()) {
    area.WebsiteTarget = mailTo;
    area.WebsiteText = email;
  } else if (website.empty()) {
    area.AuthorOnWebsiteLine = true;
  }
  return area;
}

}  // namespace plume
