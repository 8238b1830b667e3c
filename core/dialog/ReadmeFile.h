#pragma once
// The read-me the dialog shows: "readme.txt" in the install directory, in rich text when it
// is written in the Rich Text Format and as plain text otherwise.
#include <cstddef>
#include <string>

namespace plume {

inline constexpr const char* kReadmeFileName = "readme.txt";
// A read-me is a page of text; more than this is not read (a larger file is cut).
inline constexpr std::size_t kReadmeMaxBytes = std::size_t{16} << 20;

struct TReadme {
  enum class TKind { Missing, Html, Plain };
  TKind Kind = TKind::Missing;
  std::string Text;  // HTML for Html, the file's bytes (UTF-8 in practice) for Plain
};

// The read-me's bytes as they are, for a view that reads rich text itself: Rich when they
// are in the Rich Text Format (Bytes is then the document, unconverted), else Plain or Missing.
struct TReadmeBytes {
  enum class TKind { Missing, Rich, Plain };
  TKind Kind = TKind::Missing;
  std::string Bytes;
};
TReadmeBytes ReadReadme(const std::string& path, std::size_t maxBytes = kReadmeMaxBytes);

// Reads the read-me at `path`, rich text converted to HTML. A missing file, a directory, a device or a pipe of that name
// gives Missing: nothing that is not a regular file is opened, so nothing can block.
TReadme LoadReadme(const std::string& path, std::size_t maxBytes = kReadmeMaxBytes);

}  // namespace plume
