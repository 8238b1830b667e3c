/*
 * Loads a readme for display: reads at most maxBytes of a file, then returns rich text converted
 * to HTML, or any other bytes unchanged as plain text.
 */
#include "ImageConfigFormP/ReadmeFile.h"

#include "ImageConfigFormP/RtfReader.h"
#include "platform/File.h"

namespace plume {

TReadme LoadReadme(const std::string& path, std::size_t maxBytes) {
  TReadme readme;
  std::string bytes;
  // Any status other than kRead returns the default-constructed readme; Kind and Text are never
  // set on that path.
  if (ReadRegularFile(path, maxBytes, OverLimit::kTruncate, bytes) != FileReadStatus::kRead) return readme;

  if (IsRichText(bytes)) {
    readme.Kind = TReadme::TKind::Html;
    readme.Text = RtfToHtml(bytes);
  } else {
    readme.Kind = TReadme::TKind::Plain;
    readme.Text = std::move(bytes);
  }
  return readme;
}

}  // namespace plume
