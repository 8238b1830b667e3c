/*
 * Converts a Rich Text Format document to HTML in one pass. TConverter reads braces, control words
 * and text, and keeps group-scoped character and paragraph state on a stack. It collects code-page
 * bytes until something else arrives, decodes them through TCodePageDecoder, and writes paragraphs
 * and spans whose styles follow the current format. Only the body destination produces text: the
 * colour table fills colours_, and skipped destinations are read past. Nesting beyond MaxDepth is
 * counted but not tracked, and reading stops once the output passes MaxHtmlBytes.
 */
#include "core/dialog/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "platform/TextEncoding.h"

namespace plume {

// Only the five opening bytes are compared; an input shorter than five bytes never matches.
bool IsRichText(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kMaxWordLength = 32;       // longer control words are cut to this
constexpr int kMaxParamDigits = 10;              // further digits are read and dropped
constexpr std::size_t kMaxColorEntries = 4096;   // a colour table has at most this many
constexpr int kMaxUnicodeSkip = 16;              // a \ucN larger than this is taken as this
// Font sizes are kept in half points, so the range 2..2000 is 1 pt to 1000 pt.
constexpr int kDefaultHalfPoints = 24;           // 12 pt, the format's own default size
constexpr int kMinHalfPoints = 2, kMaxHalfPoints = 2000;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. It is the format's default code page,
// decoded here so that a system without conversion modules still reads it.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Turns the document's 8-bit text (code page bytes) into UTF-8.
class TCodePageDecoder {
 public:
  TCodePageDecoder() = default;
  TCodePageDecoder(const TCodePageDecoder&) = delete;
  TCodePageDecoder& operator=(const TCodePageDecoder&) = delete;

  // Asking for the code page already in use keeps the current converter. Pages 1252, zero and
  // negative, and any page the system cannot convert, fall back to the built-in table.
  void SetCodePage(int32_t codePage) {
    if (codePage == codePage_) return;
    codePage_ = codePage;
    converter_.reset();
    if (codePage == 1252 || codePage <= 0) return;
    // Through the system's conversion even for UTF-8, so malformed sequences become
    // replacements too.
    converter_ = std::make_unique<CodePageDecoder>(codePage);
    if (!converter_->Usable()) converter_.reset();
  }

  // Without a converter, each byte is read as Windows-1252: 0x80..0x9F go through kCp1252High, and
  // every other byte becomes the code point of the same value.
  void Decode(std::string_view bytes, std::string& out) {
    if (!converter_) {
      for (unsigned char b : bytes)
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? char32_t{kCp1252High[b - 0x80]} : char32_t{b});
      return;
    }
    converter_->Decode(bytes, out);
  }

 private:
  // Starts at 1252, the format's default, so a document without \ansicpg needs no converter.
  int32_t codePage_ = 1252;
  std::unique_ptr<CodePageDecoder> converter_;
};

enum class TDestination : uint8_t { Body, ColorTable, Skipped };
enum class TAlign : uint8_t { Left, Center, Right, Justify };

// What a group carries: the format's character and paragraph properties are group-scoped.
struct TGroupState {
  // A copy is pushed on '{' and restored on '}', so a change made inside a group ends with that
  // group. Dest leaves Body after \* or a skipped word, and the group's children inherit that.
  TDestination Dest = TDestination::Body;
  bool Bold = false, Italic = false, Underline = false;
  int32_t HalfPoints = kDefaultHalfPoints;
  int32_t ColorIndex = 0;
  int32_t UnicodeSkip = 1;
  TAlign Align = TAlign::Left;
};

// The format a span was opened with; text whose format differs closes the span and opens a new
// one. An empty Rgb means the automatic colour.
struct TSpanFormat {
  bool Bold = false, Italic = false, Underline = false;
  int32_t HalfPoints = kDefaultHalfPoints;
  std::optional<uint32_t> Rgb;
  bool operator==(const TSpanFormat&) const = default;
};

enum class TWord : uint8_t {
  SkipDestination, ColorTable, Red, Green, Blue, Bold, Italic, Underline, UnderlineNone,
  Plain, FontSize, Color, UnicodeSkip, Unicode, CodePage, ParagraphDefaults, AlignLeft,
  AlignCenter, AlignRight, AlignJustify, Paragraph, Line, Tab, Binary, Char,
};

struct TWordEntry {
  std::string_view Name;
  TWord Kind;
  // The character a TWord::Char entry stands for; unused by the other kinds.
  char32_t Char = 0;  // for TWord::Char
};

// Control words the reader acts on, sorted by name for binary search. Every other word is
// ignored, as the format asks of readers.
constexpr std::array kWords = std::to_array<TWordEntry>({
    {"ansicpg", TWord::CodePage},
    {"b", TWord::Bold},
    {"bin", TWord::Binary},
    {"blue", TWord::Blue},
    {"bullet", TWord::Char, 0x2022},
    {"cell", TWord::Tab},
    {"cf", TWord::Color},
    {"colorschememapping", TWord::SkipDestination},
    {"colortbl", TWord::ColorTable},
    {"datastore", TWord::SkipDestination},
    {"emdash", TWord::Char, 0x2014},
    {"emspace", TWord::Char, 0x2003},
    {"endash", TWord::Char, 0x2013},
    {"enspace", TWord::Char, 0x2002},
    {"filetbl", TWord::SkipDestination},
    {"fldinst", TWord::SkipDestination},
    {"fonttbl", TWord::SkipDestination},
    {"footer", TWord::SkipDestination},
    {"footerf", TWord::SkipDestination},
    {"footerl", TWord::SkipDestination},
    {"footerr", TWord::SkipDestination},
    {"footnote", TWord::SkipDestination},
    {"fs", TWord::FontSize},
    {"generator", TWord::SkipDestination},
    {"green", TWord::Green},
    {"header", TWord::SkipDestination},
    {"headerf", TWord::SkipDestination},
    {"headerl", TWord::SkipDestination},
    {"headerr", TWord::SkipDestination},
    {"i", TWord::Italic},
    {"info", TWord::SkipDestination},
    {"latentstyles", TWord::SkipDestination},
    {"ldblquote", TWord::Char, 0x201C},
    {"line", TWord::Line},
    {"listoverridetable", TWord::SkipDestination},
    {"listtable", TWord::SkipDestination},
    {"lquote", TWord::Char, 0x2018},
    {"nonshppict", TWord::SkipDestination},
    {"object", TWord::SkipDestination},
    {"page", TWord::Paragraph},
    {"par", TWord::Paragraph},
    {"pard", TWord::ParagraphDefaults},
    {"pict", TWord::SkipDestination},
    {"plain", TWord::Plain},
    {"qc", TWord::AlignCenter},
    {"qj", TWord::AlignJustify},
    {"ql", TWord::AlignLeft},
    {"qmspace", TWord::Char, 0x2005},
    {"qr", TWord::AlignRight},
    {"rdblquote", TWord::Char, 0x201D},
    {"red", TWord::Red},
    {"revtbl", TWord::SkipDestination},
    {"row", TWord::Paragraph},
    {"rquote", TWord::Char, 0x2019},
    {"rsidtbl", TWord::SkipDestination},
    {"sect", TWord::Paragraph},
    {"stylesheet", TWord::SkipDestination},
    {"tab", TWord::Tab},
    {"themedata", TWord::SkipDestination},
    {"u", TWord::Unicode},
    {"uc", TWord::UnicodeSkip},
    {"ul", TWord::Underline},
    {"uld", TWord::Underline},
    {"uldash", TWord::Underline},
    {"uldb", TWord::Underline},
    {"ulnone", TWord::UnderlineNone},
    {"ulth", TWord::Underline},
    {"ulw", TWord::Underline},
    {"ulwave", TWord::Underline},
    {"userprops", TWord::SkipDestination},
    {"xmlnstbl", TWord::SkipDestination},
});
// FindWord's binary search depends on this order, so a new word must go in its sorted place.
static_assert(std::is_sorted(kWords.begin(), kWords.end(),
                             [](const TWordEntry& a, const TWordEntry& b) { return a.Name < b.Name; }));

// Only an exact name match is found; any other word returns null and is ignored.
const TWordEntry* FindWord(std::string_view name) {
  const auto it = std::lower_bound(kWords.begin(), kWords.end(), name,
                                   [](const TWordEntry& e, std::string_view n) { return e.Name < n; });
  return it != kWords.end() && it->Name == name ? &*it : nullptr;
}

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// -1 marks a character that is not a hex digit, which callers test for.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Indexed by TAlign's value, so the names must keep the enum's order.
constexpr std::string_view AlignName(TAlign a) {
  constexpr std::array<std::string_view, 4> kNames = {"left", "center", "right", "justify"};
  return kNames[static_cast<std::size_t>(a)];
}

class TConverter {
 public:
  TConverter(std::string_view in, const TRtfLimits& limits) : in_(in), limits_(limits) {}

  // Dispatches each byte. A '{' or '}' first flushes pending code-page bytes, so they are decoded
  // under the format of the group they were read in. After the loop, pending bytes, a waiting high
  // surrogate, an open span and an open paragraph are all closed, so the HTML is balanced even
  // when reading stopped early.
  std::string Run() {
    while (pos_ < in_.size() && !done_) {
      const char c = in_[pos_++];
      if (c == '{') {
        FlushBytes();
        OpenGroup();
      } else if (c == '}') {
        FlushBytes();
        CloseGroup();
      } else if (c == '\\') {
        ReadControl();
      } else {
        OnText(c);
      }
    }
    FlushBytes();
    DropLoneSurrogate();
    CloseSpan();
    if (paragraphOpen_) html_ += "</p>";
    return std::move(html_);
  }

 private:
  // ---- groups
  void OpenGroup() {
    fallbackLeft_ = 0;  // a group boundary ends a \u fallback
    // Past MaxDepth no state is pushed, and the count makes each matching '}' restore nothing.
    // Changes made at that depth therefore last until the nearest tracked group closes.
    if (stack_.size() >= limits_.MaxDepth) {
      ++untrackedDepth_;
      return;
    }
    stack_.push_back(state_);
  }

  void CloseGroup() {
    fallbackLeft_ = 0;
    if (untrackedDepth_ > 0) {
      --untrackedDepth_;
      return;
    }
    if (stack_.empty()) {  // a brace without its opening one ends the document
      done_ = true;
      return;
    }
    // Restores the state from before the group, ending its formatting and its destination.
    state_ = stack_.back();
    stack_.pop_back();
    // The closing brace of the document's outermost group ends it.
    if (stack_.empty()) done_ = true;
  }

  // ---- control words and symbols
  void ReadControl() {
    // A backslash as the input's last byte is dropped.
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    // Code-page bytes collect until something else comes: a double-byte character arrives
    // as two escapes in a row.
    if (c != '\'') FlushBytes();
    // A non-letter after the backslash is a one-character control symbol, such as \' or \{.
    if (!IsLetter(c)) {
      ++pos_;
      OnSymbol(c);
      return;
    }
    const std::size_t nameStart = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    // A name longer than kMaxWordLength is cut to that many letters. No entry is that long, so the
    // word matches nothing and is ignored.
    const std::string_view name = in_.substr(nameStart, std::min(pos_ - nameStart, kMaxWordLength));

    bool hasParam = false;
    bool negative = false;
    int64_t value = 0;
    // A minus counts only when a digit follows it, so "\b-" reads as \b with no parameter and the
    // '-' stays as text.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    // At most ten digits are added, so the value fits in int64 before the clamp. For example,
    // \fs99999999999 keeps 9999999999, which clamps to INT32_MAX here and to 2000 in FontSize.
    for (int digits = 0; pos_ < in_.size() && IsDigit(in_[pos_]); ++pos_, ++digits) {
      hasParam = true;
      if (digits < kMaxParamDigits) value = value * 10 + (in_[pos_] - '0');
    }
    value = std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting space is not text

    OnWord(name, hasParam, static_cast<int32_t>(value));
  }

  void OnSymbol(char c) {
    if (c == '\'') {
      // \' needs at least one hex digit, and with none the escape gives nothing. A single digit is
      // the whole byte, so \'9 is 0x09.
      const int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
      if (high < 0) return;
      ++pos_;
      int byte = high;
      if (pos_ < in_.size() && HexValue(in_[pos_]) >= 0) byte = high * 16 + HexValue(in_[pos_++]);
      if (ConsumeFallback() || state_.Dest != TDestination::Body) return;
      pending_ += static_cast<char>(byte);
      return;
    }
    // \* marks the group's destination as skipped, whatever word follows it.
    if (c == '*') {
      state_.Dest = TDestination::Skipped;
      return;
    }
    if (state_.Dest != TDestination::Body) return;
    if (ConsumeFallback()) return;
    switch (c) {
      // Escaped braces and backslashes join the pending bytes, to be decoded with the text around
      // them.
      case '\\': case '{': case '}': pending_ += c; break;
      case '~': EmitCodePoint(0x00A0); break;
      case '_': EmitCodePoint(0x2011); break;
      // A backslash before a line end in the file breaks the paragraph, as \par does.
      case '\n': case '\r': EndParagraph(); break;
      default: break;  // optional hyphen, index marks and the like show nothing
    }
  }

  void OnWord(std::string_view name, bool hasParam, int32_t param) {
    const TWordEntry* word = FindWord(name);
    if (word != nullptr && word->Kind == TWord::Binary) {
      // Binary data is skipped in every destination: its bytes may look like braces.
      const std::size_t count = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    // \bin has already been handled above, so inside a skipped destination no other word has any
    // effect.
    if (state_.Dest == TDestination::Skipped) return;
    if (state_.Dest == TDestination::ColorTable) {
      if (word != nullptr) OnColorTableWord(word->Kind, param);
      return;
    }
    if (ConsumeFallback()) return;
    if (word == nullptr) return;
    // A toggle with no parameter or a non-zero one turns on, so \b turns bold on and \b0 turns it
    // off.
    const bool on = !hasParam || param != 0;
    switch (word->Kind) {
      case TWord::SkipDestination: state_.Dest = TDestination::Skipped; break;
      case TWord::ColorTable:
        state_.Dest = TDestination::ColorTable;
        // A new colour table replaces any earlier one.
        colors_.clear();
        component_ = {};
        break;
      case TWord::Bold: state_.Bold = on; break;
      case TWord::Italic: state_.Italic = on; break;
      case TWord::Underline: state_.Underline = on; break;
      case TWord::UnderlineNone: state_.Underline = false; break;
      case TWord::Plain: {
        const TGroupState defaults;
        state_.Bold = defaults.Bold;
        state_.Italic = defaults.Italic;
        state_.Underline = defaults.Underline;
        state_.HalfPoints = defaults.HalfPoints;
        state_.ColorIndex = defaults.ColorIndex;
        break;
      }
      case TWord::FontSize:
        state_.HalfPoints = hasParam ? std::clamp(param, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
      // Index 0, and any index outside the table, give the automatic colour (see CurrentFormat).
      case TWord::Color: state_.ColorIndex = hasParam ? param : 0; break;
      case TWord::UnicodeSkip: state_.UnicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip); break;
      case TWord::Unicode:
        if (!hasParam) break;
        // The parameter is a signed 16-bit value; code units above 32767 come negative.
        EmitUtf16(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        fallbackLeft_ = state_.UnicodeSkip;
        break;
      // \ansicpg without a parameter passes 0, which selects the built-in 1252 decoding.
      case TWord::CodePage: decoder_.SetCodePage(param); break;
      case TWord::ParagraphDefaults: state_.Align = TAlign::Left; break;
      case TWord::AlignLeft: state_.Align = TAlign::Left; break;
      case TWord::AlignCenter: state_.Align = TAlign::Center; break;
      case TWord::AlignRight: state_.Align = TAlign::Right; break;
      case TWord::AlignJustify: state_.Align = TAlign::Justify; break;
      case TWord::Paragraph: EndParagraph(); break;
      case TWord::Line: LineBreak(); break;
      case TWord::Tab: EmitCodePoint(U'\t'); break;
      case TWord::Char: EmitCodePoint(word->Char); break;
      // These words only have an effect inside the colour table, or were handled before the
      // switch.
      case TWord::Red: case TWord::Green: case TWord::Blue: case TWord::Binary: break;
    }
  }

  void OnColorTableWord(TWord kind, int32_t param) {
    // Levels clamp to 0..255, and each replaces only its own byte of 0xRRGGBB. For example,
    // \red255\green128 gives 0xFF8000.
    const auto level = static_cast<uint32_t>(std::clamp(param, 0, 255));
    if (kind == TWord::Red) component_.Rgb = (component_.Rgb & 0x00FFFFu) | level << 16;
    if (kind == TWord::Green) component_.Rgb = (component_.Rgb & 0xFF00FFu) | level << 8;
    if (kind == TWord::Blue) component_.Rgb = (component_.Rgb & 0xFFFF00u) | level;
    if (kind == TWord::Red || kind == TWord::Green || kind == TWord::Blue) component_.Set = true;
  }

  // ---- text
  void OnText(char c) {
    if (state_.Dest == TDestination::ColorTable) {
      // A ';' ends an entry. Entries past kMaxColorEntries are dropped, and any other text inside
      // the table is ignored.
      if (c == ';' && colors_.size() < kMaxColorEntries) {
        // An entry without components is the automatic colour: the view's own text colour.
        colors_.push_back(component_.Set ? std::optional<uint32_t>(component_.Rgb) : std::nullopt);
        component_ = {};
      }
      return;
    }
    if (state_.Dest != TDestination::Body) return;
    if (c == '\r' || c == '\n' || c == '\0') return;  // line ends in the file are not text
    if (ConsumeFallback()) return;
    // A tab is emitted directly, and the pending bytes are flushed first so that it stays in order
    // after them.
    if (c == '\t') {
      FlushBytes();
      EmitCodePoint(U'\t');
      return;
    }
    pending_ += c;
  }

  // Drops one character of the plain-text stand-in that follows a \uN.
  bool ConsumeFallback() {
    if (fallbackLeft_ <= 0) return false;
    --fallbackLeft_;
    return true;
  }

  void FlushBytes() {
    if (pending_.empty()) return;
    // All pending bytes are decoded together, so a multi-byte character spread over several \'
    // escapes is converted whole.
    std::string utf8;
    decoder_.Decode(pending_, utf8);
    pending_.clear();
    EmitUtf8(utf8);
  }

  void EmitUtf16(char16_t unit) {
    // A high half waits in highSurrogate_ for its low half. D83D followed by DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A low half with nothing waiting becomes U+FFFD.
    const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
    const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
    if (isLow && highSurrogate_ != 0) {
      const char32_t cp = 0x10000 + ((char32_t{highSurrogate_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
      highSurrogate_ = 0;
      EmitCodePoint(cp);
    } else if (isHigh) {
      // A second high half in a row turns the first one into U+FFFD.
      DropLoneSurrogate();
      highSurrogate_ = unit;
    } else {
      EmitCodePoint(isLow ? kReplacement : char32_t{unit});
    }
  }

  // A high surrogate that is not followed by its low half stands for nothing valid.
  void DropLoneSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    EmitCodePoint(kReplacement);
  }

  void EmitCodePoint(char32_t cp) {
    std::string utf8;
    AppendUtf8(utf8, cp);
    EmitUtf8(utf8);
  }

  // ---- HTML
  void EmitUtf8(std::string_view text) {
    if (text.empty()) return;
    // Any text other than the matching low half ends a waiting high half.
    DropLoneSurrogate();
    OpenParagraph();
    const TSpanFormat format = CurrentFormat();
    // A span is reopened only when the format changes, so a run of text in the same format shares
    // one span.
    if (!spanOpen_ || format != spanFormat_) {
      CloseSpan();
      OpenSpan(format);
    }
    for (char c : text) {
      switch (c) {
        case '&': html_ += "&amp;"; break;
        case '<': html_ += "&lt;"; break;
        case '>': html_ += "&gt;"; break;
        default: html_ += c; break;
      }
    }
    // The limit is checked after each piece, so the output can pass MaxHtmlBytes by one piece
    // before reading stops.
    CheckSize();
  }

  TSpanFormat CurrentFormat() const {
    TSpanFormat f;
    f.Bold = state_.Bold;
    f.Italic = state_.Italic;
    f.Underline = state_.Underline;
    f.HalfPoints = state_.HalfPoints;
    // Index 0 and indexes past the table leave Rgb empty, and an automatic entry leaves it empty
    // too.
    if (state_.ColorIndex > 0 && static_cast<std::size_t>(state_.ColorIndex) < colors_.size())
      f.Rgb = colors_[static_cast<std::size_t>(state_.ColorIndex)];
    return f;
  }

  void OpenParagraph() {
    if (paragraphOpen_) return;
    paragraphOpen_ = true;
    paragraphHasText_ = false;
    // Records where the style value starts (10 is the length of <p style="), so that EndParagraph
    // can insert the empty-paragraph marker there.
    paragraphStyleAt_ = html_.size() + 10;  // just inside the style attribute
    html_ += "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap; text-align:";
    // The alignment is fixed when the paragraph opens; a \qc later in the same paragraph does not
    // change it.
    html_ += AlignName(state_.Align);
    html_ += ";\">";
  }

  void OpenSpan(const TSpanFormat& f) {
    char size[32];
    // Half points become points: 25 gives "12.5" and 24 gives "12".
    std::snprintf(size, sizeof size, "%d%s", f.HalfPoints / 2, f.HalfPoints % 2 != 0 ? ".5" : "");
    html_ += "<span style=\"font-size:";
    html_ += size;
    html_ += "pt;";
    if (f.Bold) html_ += " font-weight:bold;";
    if (f.Italic) html_ += " font-style:italic;";
    if (f.Underline) html_ += " text-decoration:underline;";
    if (f.Rgb) {
      char color[16];
      // The 0xRRGGBB value is written as six hex digits, so 0xFF8000 gives #ff8000.
      std::snprintf(color, sizeof color, "#%06x", static_cast<unsigned>(*f.Rgb));
      html_ += " color:";
      html_ += color;
      html_ += ';';
    }
    html_ += "\">";
    spanOpen_ = true;
    spanFormat_ = f;
    // An opened span counts as content, so its paragraph is not marked empty.
    paragraphHasText_ = true;
  }

  void CloseSpan() {
    if (!spanOpen_) return;
    html_ += "</span>";
    spanOpen_ = false;
  }

  void LineBreak() {
    DropLoneSurrogate();
    OpenParagraph();
    // The break sits between spans, and the next text opens a new span.
    CloseSpan();
    html_ += "<br />";
    paragraphHasText_ = true;
    CheckSize();
  }

  void EndParagraph() {
    DropLoneSurrogate();
    OpenParagraph();
    CloseSpan();
    // The view drops a paragraph with nothing in it unless it is marked as deliberately
    // empty (its own marker); the break gives the blank line its height.
    if (!paragraphHasText_) {
      html_.insert(paragraphStyleAt_, "-qt-paragraph-type:empty; ");
      html_ += "<br />";
    }
    // The newline only separates paragraphs in the output.
    html_ += "</p>\n";
    paragraphOpen_ = false;
    CheckSize();
  }

  void CheckSize() {
    // Setting done_ makes Run stop before its next byte and close whatever is open.
    if (html_.size() > limits_.MaxHtmlBytes) done_ = true;
  }

  std::string_view in_;
  TRtfLimits limits_;
  std::size_t pos_ = 0;
  bool done_ = false;

  TGroupState state_;
  std::vector<TGroupState> stack_;
  // Groups opened past MaxDepth that have not closed yet.
  std::size_t untrackedDepth_ = 0;

  int32_t fallbackLeft_ = 0;
  // 0 when no high half is waiting; 0 is never a surrogate, so it can mark that.
  char16_t highSurrogate_ = 0;
  // Code-page bytes from the body that have not been decoded yet.
  std::string pending_;
  TCodePageDecoder decoder_;

  // The colour-table entry being read; Set tells an entry that gives black apart from an empty
  // entry.
  struct {
    uint32_t Rgb = 0;
    bool Set = false;
  } component_;
  // Indexed by \cf's parameter; nullopt stands for an automatic entry.
  std::vector<std::optional<uint32_t>> colors_;

  std::string html_;
  bool paragraphOpen_ = false, paragraphHasText_ = false, spanOpen_ = false;
  std::size_t paragraphStyleAt_ = 0;
  TSpanFormat spanFormat_;
};

}  // namespace

// Each call uses a fresh converter, so every document starts from the default state and code page.
std::string RtfToHtml(std::string_view rtf, const TRtfLimits& limits) {
  return TConverter(rtf, limits).Run();
}

}  // namespace plume
