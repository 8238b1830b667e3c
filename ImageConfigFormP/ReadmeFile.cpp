#include "ImageConfigFormP/ReadmeFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ImageConfigFormP/RtfReader.h"

namespace plume {

TReadme LoadReadme(const std::string& path, std::size_t maxBytes) {
  TReadme readme;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return readme;
  std::ifstream file(path, std::ios::binary);
  if (!file) return readme;

  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::string bytes(error ? maxBytes : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));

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
