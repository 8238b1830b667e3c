/*
 * Reads the read-me as a regular file, cut at maxBytes, and classifies it by its opening bytes.
 * LoadReadme then converts rich text to HTML and passes plain bytes through unchanged.
 */
#include "core/dialog/ReadmeFile.h"

#include "core/dialog/RtfReader.h"
#include "platform/File.h"

namespace plume {

TReadmeBytes ReadReadme(const std::string& path, std::size_t maxBytes) {
  TReadmeBytes readme;
  // Any status but kRead leaves Kind as Missing and Bytes empty.
  if (ReadRegularFile(path, maxBytes, OverLimit::kTruncate, readme.Bytes) != FileReadStatus::kRead) {
    readme.Bytes.clear();
    return readme;
  }
  readme.Kind = IsRichText(readme.Bytes) ? TReadmeBytes::TKind::Rich : TReadmeBytes::TKind::Plain;
  return readme;
}

TReadme LoadReadme(const std::string& path, std::size_t maxBytes) {
  TReadmeBytes bytes = ReadReadme(path, maxBytes);
  TReadme readme;
  switch (bytes.Kind) {
    case TReadmeBytes::TKind::Rich:
      readme.Kind = TReadme::TKind::Html;
      readme.Text = RtfToHtml(bytes.Bytes);
      break;
    case TReadmeBytes::TKind::Plain:
      readme.Kind = TReadme::TKind::Plain;
      readme.Text = std::move(bytes.Bytes);
      break;
    case TReadmeBytes::TKind::Missing: break;
  }
  return readme;
}

}  // namespace plume
