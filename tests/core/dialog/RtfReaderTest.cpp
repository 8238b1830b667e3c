// The rich-text reader: what each control word does to the HTML, and that hostile input
// always ends, stays within its limits and gives well-formed output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialog/RtfReader.h"
#include "platform/Random.h"
#include "tests/core/dialog/CaseName.h"

namespace plume {
namespace {

// The HTML must contain every present fragment and none of the absent ones, so each case checks
// pieces rather than the whole output.
struct RtfCase {
  const char* name;
  std::string rtf;
  std::vector<std::string> present;  // fragments the HTML must hold
  std::vector<std::string> absent;   // fragments it must not hold
};

// Prints only the name, so failures name their case.
void PrintTo(const RtfCase& c, std::ostream* os) { *os << c.name; }

class RtfConversion : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfConversion, ProducesExpectedHtml) {
  const RtfCase& c = GetParam();
  const std::string html = RtfToHtml(c.rtf);
  for (const std::string& fragment : c.present) EXPECT_NE(html.find(fragment), std::string::npos) << fragment << "\n" << html;
  for (const std::string& fragment : c.absent) EXPECT_EQ(html.find(fragment), std::string::npos) << fragment << "\n" << html;
}

// Opening of a span at the default 12pt size. kSpan followed directly by "\">" marks text with no
// other character format.
const std::string kSpan = "<span style=\"font-size:12pt;";

INSTANTIATE_TEST_SUITE_P(
    DialogRtf, RtfConversion,
    ::testing::Values(
        RtfCase{"paragraphs", R"({\rtf1 Hello\par World})",
                {">Hello</span></p>", "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap; text-align:left;\">" + kSpan + "\">World"},
                {}},
        RtfCase{"empty paragraph keeps its line", R"({\rtf1 a\par\par b})", {"<br /></p>"}, {}},
        RtfCase{"bold in a group only", R"({\rtf1 a{\b bold}c})",
                {kSpan + " font-weight:bold;\">bold</span>", kSpan + "\">c</span>"}, {}},
        RtfCase{"bold switched off by b0", R"({\rtf1 \b on\b0 off})", {"bold;\">on</span>", kSpan + "\">off"}, {}},
        RtfCase{"italic and underline", R"({\rtf1 \i\ul both\ulnone\i0 none})",
                {" font-style:italic; text-decoration:underline;\">both</span>", kSpan + "\">none"}, {}},
        RtfCase{"plain resets character format", R"({\rtf1 \b\i\fs40 x\plain y})", {kSpan + "\">y"}, {}},
        RtfCase{"font size in half points", R"({\rtf1 \fs40 big\fs21 odd})", {"font-size:20pt;\">big", "font-size:10.5pt;\">odd"}, {}},
        RtfCase{"absurd font size is bounded", R"({\rtf1 \fs999999999999 x})", {"font-size:1000pt;"}, {}},
        RtfCase{"colour table", R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;}\cf1 red\cf2 blue\cf0 auto})",
                {"color:#ff0000;\">red", "color:#0080ff;\">blue", kSpan + "\">auto"}, {}},
        RtfCase{"colour index outside the table", R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf7 x\cf-3 y})", {}, {"color:"}},
        RtfCase{"code page bytes default to 1252", R"({\rtf1 caf\'e9 \'80})", {"café €"}, {}},
        RtfCase{"code page 1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", {"При"}, {}},
        RtfCase{"code page 936 double bytes", R"({\rtf1\ansi\ansicpg936 \'c4\'e3\'ba\'c3})", {"你好"}, {}},
        RtfCase{"unicode with its fallback dropped", R"({\rtf1 \u8364?x\uc2\u8364??y\uc0\u8364 z})", {"€x€y€z"}, {"?"}},
        RtfCase{"unicode fallback given as a code page byte", R"({\rtf1 \u233\'e9!})", {"é!"}, {"éé"}},
        RtfCase{"negative unicode and surrogate pair", R"({\rtf1 \u-3913?\u-10179?\u-8704?})", {"\xEF\x82\xB7\xF0\x9F\x98\x80"}, {}},
        RtfCase{"lone surrogate becomes a replacement", R"({\rtf1 \u-10179?a\u-8704?b})", {"\xEF\xBF\xBD" "a\xEF\xBF\xBD" "b"}, {}},
        RtfCase{"header destinations skipped",
                R"({\rtf1{\fonttbl{\f0 Arial;}}{\stylesheet{\s0 Normal;}}{\info{\title T}}{\*\generator G;}body})",
                {"body"}, {"Arial", "Normal", "T<", "G;"}},
        RtfCase{"picture skipped, field result kept",
                R"({\rtf1{\pict\pngblip 89504e47}{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", {"shown"}, {"89504e47", "HYPERLINK"}},
        RtfCase{"unknown ignorable destination skipped", R"({\rtf1{\*\userstuff hidden}seen})", {"seen"}, {"hidden"}},
        RtfCase{"binary data may hold braces", "{\\rtf1{\\*\\blob\\bin6 }}{{{x}after}", {"after"}, {"x}"}},
        RtfCase{"escaped symbols and markup characters", R"({\rtf1 \\ \{ \} <a&b>})", {"\\ { } &lt;a&amp;b&gt;"}, {"<a"}},
        RtfCase{"line and tab", R"({\rtf1 a\line b\tab c})", {"a</span><br />", "b\tc"}, {}},
        RtfCase{"alignment is a paragraph property", R"({\rtf1 \qc mid\par\pard left})",
                {"text-align:center;\">" + kSpan + "\">mid", "text-align:left;\">" + kSpan + "\">left"}, {}},
        RtfCase{"special characters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~})",
                {"—–•‘’“”\xC2\xA0"}, {}},
        RtfCase{"text after the outer group is not read", R"({\rtf1 in}out)", {"in"}, {"out"}},
        RtfCase{"line ends in the file are not text", "{\\rtf1 a\r\nb}", {"ab"}, {}},
        RtfCase{"escaped line end is a paragraph", "{\\rtf1 a\\\nb}", {"a</span></p>"}, {}}),
    test::CaseName<RtfCase>);

// Only the exact, case-sensitive "{\rtf" at byte 0 counts. Shorter input or a leading space does
// not.
TEST(DialogRtfSignature, OnlyTheFormatsOwnOpening) {
  EXPECT_TRUE(IsRichText("{\\rtf1\\ansi x}"));
  EXPECT_TRUE(IsRichText("{\\rtf"));
  EXPECT_FALSE(IsRichText(" {\\rtf1"));
  EXPECT_FALSE(IsRichText("{\\RTF1"));
  EXPECT_FALSE(IsRichText("{\\rt"));
  EXPECT_FALSE(IsRichText(""));
}

// ---- hostile input

bool IsValidUtf8(const std::string& s) {
  // Checks only bit patterns. A lead byte below 0x80 stands alone, 110xxxxx starts two bytes,
  // 1110xxxx three and 11110xxx four. Any other lead byte, or a sequence running past the end,
  // fails.
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  // Searching again from at + 1 also counts overlapping matches.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Well-formed here means valid UTF-8 with as many opening as closing span and paragraph tags;
// nesting order is not checked.
void ExpectWellFormed(const std::string& html) {
  EXPECT_TRUE(IsValidUtf8(html));
  EXPECT_EQ(Count(html, "<span "), Count(html, "</span>"));
  EXPECT_EQ(Count(html, "<p "), Count(html, "</p>"));
}

struct HostileCase {
  const char* name;
  std::string rtf;
};

class RtfHostile : public ::testing::TestWithParam<HostileCase> {};

// Hostile input only has to finish and stay well-formed; no content is checked.
TEST_P(RtfHostile, EndsWithWellFormedOutput) {
  const std::string html = RtfToHtml(GetParam().rtf);
  ExpectWellFormed(html);
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The nul case is built with an explicit length of 14, so its embedded nuls stay in the string.
// The repeated cases run to 20000, 100000 or 200000 pieces. Numbers such as 99999999999 don't fit
// in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    DialogRtf, RtfHostile,
    ::testing::Values(
        HostileCase{"empty", ""}, HostileCase{"lone brace", "{"}, HostileCase{"closing brace", "}"},
        HostileCase{"lone backslash", "\\"}, HostileCase{"cut hex escape", "{\\rtf1 \\'"},
        HostileCase{"half hex escape", "{\\rtf1 \\'4"}, HostileCase{"bad hex escape", "{\\rtf1 \\'zz"},
        HostileCase{"cut unicode", "{\\rtf1 \\u"}, HostileCase{"cut negative number", "{\\rtf1 \\fs-"},
        HostileCase{"huge unicode", "{\\rtf1 \\u-99999999999 \\u99999999999 x}"},
        HostileCase{"huge fallback count", "{\\rtf1 \\uc99999\\u65 abc}"},
        HostileCase{"huge binary length", "{\\rtf1 \\bin99999999999 abc}"},
        HostileCase{"negative binary length", "{\\rtf1 \\bin-5 abc}"},
        HostileCase{"unknown code page", "{\\rtf1\\ansicpg99999 \\'e9}"},
        HostileCase{"malformed utf-8 code page", "{\\rtf1\\ansicpg65001 \\'c3\\'28 \\'ff}"},
        HostileCase{"cut double byte", "{\\rtf1\\ansicpg936 \\'c4}"},
        HostileCase{"nul bytes", std::string("{\\rtf1 a\0b\0\\\0}", 14)},
        HostileCase{"very long control word", "{\\rtf1 \\" + std::string(100000, 'x') + "1 y}"},
        HostileCase{"very long number", "{\\rtf1 \\fs" + std::string(100000, '9') + " y}"},
        HostileCase{"deep nesting", Repeat("{\\b ", 200000) + "x"},
        HostileCase{"many closing braces", "{\\rtf1 x" + Repeat("}", 100000)},
        HostileCase{"long colour table", "{\\rtf1{\\colortbl" + Repeat("\\red1;", 100000) + "}\\cf99999 x}"},
        HostileCase{"code page switching", "{\\rtf1 " + Repeat("\\ansicpg936\\'c4\\ansicpg1251\\'c0\\ansicpg0 ", 20000) + "}"},
        HostileCase{"format churn", "{\\rtf1 " + Repeat("\\b a\\b0 b\\u-10179 ", 20000) + "}"}),
    test::CaseName<HostileCase>);

TEST(DialogRtfRandom, RandomBytesAndTokensNeverBreakTheOutput) {
  // Random documents built from the format's own pieces reach far more states than random
  // bytes alone; a fixed seed keeps the run repeatable.
  const std::vector<std::string> pieces = {
      "{", "}", "\\", "\\b", "\\b0", "\\i", "\\ul", "\\fs", "\\cf", "\\u", "\\uc", "\\'", "\\'c4",
      "\\par", "\\line", "\\tab", "\\*", "\\bin", "\\colortbl", "\\red", ";", "\\fonttbl", "\\pict",
      "\\ansicpg936", "\\ansicpg65001", "-", "12", "99999999999", " ", "a", "\xC3", "\xE9", "\r\n", "<&>"};
  // The fixed seed 12345 yields the same documents on every run, and SCOPED_TRACE names the round
  // that failed.
  Random random(12345);
  for (int round = 0; round < 400; ++round) {
    std::string doc = "{\\rtf1 ";
    const int length = random.Next(400);
    for (int i = 0; i < length; ++i) {
      // When Next(8) gives 0, a raw byte of any value is appended instead of a piece, reaching
      // bytes the pieces never contain.
      if (random.Next(8) == 0)
        doc += static_cast<char>(random.Next(256));
      else
        doc += pieces[static_cast<std::size_t>(random.Next(static_cast<int32_t>(pieces.size())))];
    }
    SCOPED_TRACE(round);
    ExpectWellFormed(RtfToHtml(doc));
  }
}

// MaxHtmlBytes cuts the output near 4096 bytes. The test allows 256 bytes beyond the limit and
// still requires balanced tags, so the cut must close whatever is open.
TEST(DialogRtfLimits, OutputIsCutAtTheSizeLimit) {
  TRtfLimits limits;
  limits.MaxHtmlBytes = 4096;
  const std::string html = RtfToHtml("{\\rtf1 " + Repeat("\\b a\\b0 b\\par ", 10000) + "}", limits);
  EXPECT_LE(html.size(), limits.MaxHtmlBytes + 256);
  ExpectWellFormed(html);
}

// With MaxDepth 8, 20 nested groups go 12 beyond the tracked depth. The bold set in there must end
// once all 20 groups close, so " after" lands in a plain span.
TEST(DialogRtfLimits, FormatOutsideOverDeepGroupsIsRestored) {
  TRtfLimits limits;
  limits.MaxDepth = 8;
  // Groups beyond the tracked depth share one format; leaving them all restores the outer one.
  const std::string html = RtfToHtml("{\\rtf1 " + Repeat("{", 20) + "\\b deep" + Repeat("}", 20) + " after}", limits);
  EXPECT_NE(html.find("bold;\">deep"), std::string::npos) << html;
  EXPECT_NE(html.find(kSpan + "\"> after"), std::string::npos) << html;
}

}  // namespace
}  // namespace plume
