#pragma once
// A small reader for documents written in the Rich Text Format, enough for a saver's read-me:
// paragraphs, bold, italic, underline, font size, colours from the colour table, alignment,
// code-page bytes (\'hh, decoded by the document's \ansicpg code page) and \uN characters.
// Font tables, style sheets, document info, pictures, headers and every other destination that
// holds no body text are skipped. The result is an HTML fragment for a rich-text view.
//
// The reader is a single forward pass with an explicit group stack: no recursion, bounded
// nesting and bounded output, so a hostile file costs time linear in its size and never more
// than the limits below in memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace plume {

// True when the bytes start with the rich-text signature "{\rtf".
bool IsRichText(std::string_view bytes);

struct TRtfLimits {
  // Groups nested deeper than this share the innermost tracked group's formatting.
  std::size_t MaxDepth = 256;
  // Conversion stops (the document is cut) once the HTML grows past this many bytes.
  std::size_t MaxHtmlBytes = std::size_t{32} << 20;
};

// Converts a rich-text document to HTML (UTF-8). Never fails: text that cannot be decoded
// becomes U+FFFD, unknown control words are ignored and unbalanced braces are tolerated.
std::string RtfToHtml(std::string_view rtf, const TRtfLimits& limits = {});

}  // namespace plume
