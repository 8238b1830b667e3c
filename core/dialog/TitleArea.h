#pragma once
// The title area of the settings dialog: the saver's title, its author and its website, and
// which of them are links to what. Decided from the record's texts alone, so the widgets only
// show the result.
#include <string>
#include <string_view>

namespace plume {

// Position of the first occurrence of `sub` in `s`, counted from 1, comparing ASCII letters
// without regard to case; 0 when `sub` does not occur ("abc" in "xABC" gives 2).
std::size_t PosNoCase(std::string_view sub, std::string_view s);

struct TTitleArea {
  std::string Title;            // title_label
  std::string AuthorText;       // AuthorLabel
  std::string AuthorTarget;     // empty unless the author's name is a mail link
  bool AuthorOnWebsiteLine = false;  // the author moves down when there is neither site nor mail
  std::string WebsiteText;      // WebsiteLabel
  std::string WebsiteTarget;    // what a click on WebsiteLabel opens; empty opens nothing

  bool AuthorIsLink() const { return !AuthorTarget.empty(); }
  bool operator==(const TTitleArea&) const = default;
};

// Where the builder's maker can be found: the text and target of the "Powered by" line.
inline constexpr const char* kMakerWebsite = "https://plumeworks.example/";

// The caption line over the title area, naming the build's version (hidden with the rest of
// the maker's branding; the window's own title stays "Image Saver Setting").
std::string DialogCaption();

// The most characters of a web address the website line shows.
inline constexpr std::size_t kWebsiteShownChars = 100;

// Builds the title area from ScrName, Author, Website and ScrEmail: an address starting with
// "http://" (any case) is shown without it and cut to kWebsiteShownChars characters but
// opened in full; a mail address links the author when there is also a website, and takes
// the website line when there is none.
TTitleArea MakeTitleArea(std::string_view scrName, std::string_view author,
                         std::string_view website, std::string_view email);

}  // namespace plume
