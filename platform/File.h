#pragma once
// Reading and replacing whole files. Names are UTF-8 on every system (the Windows part opens
// them through the wide-character interface). Only regular files are read: a pipe or device
// named like a file would block or never end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace plume {

enum class FileReadStatus {
  kRead,        // the bytes are there (possibly none)
  kCannotOpen,  // missing, or no permission
  kNotRegular,  // a directory, pipe or device
  kTooLarge,    // larger than allowed and refused before reading
  kReadError,
};

// What to do with a file larger than the limit.
enum class OverLimit {
  kRefuse,    // read nothing: kTooLarge
  kTruncate,  // read the first `maxBytes` and say so in `truncated`
};

// Reads a regular file of at most `maxBytes` into `out` (replacing its content). A file
// that shrinks while being read gives what was there; one that grows is cut at the limit.
FileReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, OverLimit overLimit, std::string& out,
                               bool* truncated = nullptr);
FileReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, OverLimit overLimit,
                               std::vector<uint8_t>& out, bool* truncated = nullptr);

// Reads the bytes of a file from `offset` on into `into`, as many as fit, setting `got` to
// how many came: fewer where the file ends sooner, none from past its end. One open and one
// read, nothing more (not even a question about the file's kind): the cheap way to the first
// bytes of many files (a picture's header) or to a block one of them points at. A folder or
// a pipe is refused by that read (kNotRegular); a device gives at most `into` at once.
FileReadStatus ReadFilePart(const std::string& path, uint64_t offset, std::span<uint8_t> into, size_t& got);

// Writes `data` as the whole new content of `path`. Where the folder lets us add a file, it
// goes to a fresh temporary file there (created with the replaced file's permissions; new
// files get the usual ones), is flushed to the disk and renamed over the old one, so a crash
// leaves either the old or the new content. Where it does not, the file is rewritten in
// place. A symbolic link stays and its target is replaced. False, with the old file as it
// was where the replacement could not be made, on any failure; then `why`, when given, says
// what refused it in the system's words.
bool ReplaceFileContents(const std::string& path, const std::string& data, std::string* why = nullptr);

// std::fopen for a UTF-8 name ("rb", "wb"...); nullptr when it fails.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Removes a file; false when it was not there or could not be removed.
bool RemoveFile(const std::string& path);

}  // namespace plume
