#pragma once
// Profile ("INI") files: our own reader and writer, keeping the rules that settings files
// written on other systems rely on.
//
//   [Section]
//   Key=Value
//
// Reading
//   - Section and key names match without regard to letter case.
//   - Blanks (spaces, tabs) around section names, keys and values are trimmed; one pair of
//     matching surrounding quotes ("..." or '...') is removed from a value.
//   - A value reaches the caller cut to 2,047 bytes (never inside a UTF-8 sequence).
//   - A line whose first non-blank character is ";" is a comment ("#" is not: file names,
//     and so list entries and caption keys, may start with it); a line without "=" is
//     ignored; a key may not be empty. CRLF and LF line ends are both accepted, and a
//     leading UTF-8 byte-order mark is skipped. Bytes are kept as they are (UTF-8).
//   - Duplicate keys: the first wins. A repeated section header: the first section with
//     that name is the one read and written; later ones are ignored.
//   - Integers: decimal with an optional sign; text longer than two characters starting
//     with "0x"/"0X", and text starting with "$", is hexadecimal (up to 32 bits, taken as
//     signed). Anything else, or a value out of the 32-bit range, gives the default.
//     Booleans are integers: 0 is false, any other integer true.
//   - Key names of a section come in file order (duplicates included) through a buffer of
//     16,384 bytes: each name takes its length plus one, the list one more; a name that does
//     not fit whole is dropped together with every name after it.
// Writing
//   - An existing key is replaced in place (its spelling kept), a new key goes after the
//     last key of its section, a new section to the end of the file. Other lines, comments
//     and each line's own line end included, are kept byte for byte; new lines end like
//     the file's first line.
//   - Line breaks in a written section, key or value become blanks, so a write cannot add lines.
//   - Writes collect in memory until UpdateFile(), which puts the whole file on disk at once:
//     a temporary file plus a rename in the same directory when that directory is writable
//     (a crash never leaves half a file), otherwise rewriting the file in place.
// Hostile files: a path that is not a regular file (a directory, a pipe) reads as empty;
// a file larger than MaxFileBytes reads only its first MaxFileBytes and is never written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plume {

constexpr size_t kProfileValueMax = 2047;        // bytes of a value that reach the caller
constexpr size_t kProfileNamesBuffer = 16384;    // bytes available for a section's key names

// Parses "decimal | 0x.. | $.." as the profile rules read integers; nullopt when invalid.
std::optional<int32_t> ParseProfileInteger(std::string_view text);

// The parsed text of a profile file, kept line by line so a rewrite changes only the lines
// written.
class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string_view bytes) { Parse(bytes); }

  void Parse(std::string_view bytes);
  std::string Serialize() const;

  bool SectionExists(std::string_view section) const;
  // The raw value (trimmed, unquoted, cut), or nullopt when the section or key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // Key names of a section, bounded by kProfileNamesBuffer.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // Sets a value, creating the section and key as needed.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  struct Line {
    std::string text;  // raw bytes without the line end
    std::string key;   // empty unless this line is a key line
    std::string folded;  // the key folded for comparisons
    std::string value; // the value as read
    std::string eol;   // "\n", "\r\n", or empty for a last line without one
  };
  struct Section {
    std::string name;          // as written in the header (empty for the preamble)
    std::string folded;        // for comparisons
    std::vector<Line> header;  // the header line (none for the preamble)
    std::vector<Line> body;
    mutable std::unordered_map<std::string, size_t> keyIndex;  // folded key -> first line
    mutable bool keysIndexed = false;
  };
  const Section* FindSection(std::string_view section) const;
  Section* FindSection(std::string_view section);

  std::vector<Section> sections_{Section{}};  // sections_[0] is the text before any header
  std::string eol_ = "\n";
  bool bom_ = false;
  mutable std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> first section
  mutable bool sectionsIndexed_ = false;
};

// A profile file on disk, read once on first use and written by UpdateFile().
class ProfileFile {
 public:
  static constexpr size_t MaxFileBytes = 16u << 20;

  ProfileFile() = default;
  explicit ProfileFile(std::string path) { Open(std::move(path)); }

  // Names the file. Does not touch it; a missing file reads as empty.
  void Open(std::string path);
  const std::string& FileName() const { return path_; }
  bool IsOpen() const { return !path_.empty(); }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // The value of a key (possibly empty); nullopt when the section or the key is missing.
  // Looked up directly, so it finds keys that the key-name buffer no longer lists.
  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;
  // Key names of a section in file order (see the buffer rule above).
  std::vector<std::string> ReadSection(std::string_view section) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Puts the pending writes on disk in one piece. False when that failed; the writes stay
  // pending in memory.
  bool UpdateFile();

  // Why the file read as empty or cut ("No such file or directory", "not a regular file"...),
  // or why the last UpdateFile() failed; empty when nothing went wrong.
  const std::string& ReadProblem() const;
  const std::string& WriteProblem() const { return writeProblem_; }

 private:
  const ProfileText& Text() const;

  std::string path_;
  mutable std::optional<ProfileText> text_;
  mutable bool truncated_ = false;  // the file was larger than MaxFileBytes
  mutable std::string readProblem_;
  std::string writeProblem_;
  bool dirty_ = false;
};

}  // namespace plume
