// The title area's texts and links, and the case-blind search it uses.
#include <gtest/gtest.h>

#include <string>

#include "core/Version.h"
#include "core/dialog/TitleArea.h"
#include "tests/core/dialog/CaseName.h"

namespace plume {
namespace {

// The caption is built around the build's version constant, so changing the version changes the
// expected text too and the test keeps passing.
TEST(DialogCaption, NamesTheBuildVersion) {
  EXPECT_EQ(DialogCaption(), "Plume Image Screensaver Properties - version " + std::string(kVersion));
}

// Each row gives a needle, a haystack and the expected 1-based position of the first match, with 0
// for no match.
TEST(DialogPosNoCase, FindsFirstOccurrenceIgnoringAsciiCase) {
  struct Row {
    const char* sub;
    const char* s;
    std::size_t pos;
  };
  // "abc" in "xABC" gives 2 because the match starts at the second character. "ab" in "abab" gives
  // 1, the first of two matches. A needle longer than the haystack gives 0, and so does an empty
  // needle.
  const Row rows[] = {{"abc", "xABC", 2},   {"abc", "xyz", 0},          {"http://", "HTTP://a", 1},
                      {"ab", "abab", 1},    {"long", "lo", 0},          {"", "abc", 0},
                      {"b", "aB", 2},       {"\xC3\x89", "\xC3\xA9", 0}};  // letters beyond ASCII keep their case
  // Streaming the row into the failure message shows which row broke, since all rows share one
  // EXPECT.
  for (const Row& row : rows) EXPECT_EQ(PosNoCase(row.sub, row.s), row.pos) << row.sub << " in " << row.s;
}

// One parameter row. The expected area leaves Title unset, because the test body fills it in
// before comparing.
struct TitleCase {
  const char* name;
  std::string author, website, email;
  TTitleArea expected;  // Title is always "Saver"
};

// GoogleTest calls this to print a parameter, so a failure shows only the case's name and not
// every field.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleAreaCases : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleAreaCases, TextsAndTargets) {
  const TitleCase& c = GetParam();
  // The parameter is a const reference, so it is copied before Title can be set on it.
  TTitleArea expected = c.expected;
  expected.Title = "Saver";
  EXPECT_EQ(MakeTitleArea("Saver", c.author, c.website, c.email), expected);
}

// Builds an expected area with Title left at its default; the test body sets Title afterwards.
TTitleArea Area(std::string author, std::string authorTarget, bool moved, std::string websiteText, std::string websiteTarget) {
  TTitleArea a;
  a.AuthorText = std::move(author);
  a.AuthorTarget = std::move(authorTarget);
  a.AuthorOnWebsiteLine = moved;
  a.WebsiteText = std::move(websiteText);
  a.WebsiteTarget = std::move(websiteTarget);
  return a;
}

const std::string kLongHost = std::string(150, 'h') + ".org";
// 120 two-byte letters: the cut counts characters, never bytes.
std::string Accented(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "\xC3\xA9";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, TitleAreaCases,
    ::testing::Values(
        TitleCase{"scheme dropped from the display", "Ann", "http://www.x.org/", "",
                  Area("Ann", "", false, "www.x.org/", "http://www.x.org/")},
        TitleCase{"scheme in capitals", "Ann", "HTTP://Www.X.org", "", Area("Ann", "", false, "Www.X.org", "HTTP://Www.X.org")},
        TitleCase{"other scheme shown whole", "Ann", "https://x.org", "", Area("Ann", "", false, "https://x.org", "https://x.org")},
        TitleCase{"no scheme shown whole", "Ann", "www.x.org", "", Area("Ann", "", false, "www.x.org", "www.x.org")},
        TitleCase{"long address cut to 100 characters", "", "http://" + kLongHost, "",
                  Area("", "", false, kLongHost.substr(0, 100), "http://" + kLongHost)},
        TitleCase{"cut never splits a character", "", "http://" + Accented(120), "",
                  Area("", "", false, Accented(100), "http://" + Accented(120))},
        TitleCase{"mail and site: the author is a mail link", "Ann", "http://x.org", "ann@x.org",
                  Area("Ann", "mailto:ann@x.org", false, "x.org", "http://x.org")},
        TitleCase{"mail only: the website line shows the mail", "Ann", "", "ann@x.org",
                  Area("Ann", "", false, "ann@x.org", "mailto:ann@x.org")},
        TitleCase{"neither: the author moves down", "Ann", "", "", Area("Ann", "", true, "", "")}),
    test::CaseName<TitleCase>);

}  // namespace
}  // namespace plume
