#pragma once
// The system part under ReadRegularFile (File.h): one open regular file, read in pieces.
// Not a service of its own; callers use File.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/File.h"

namespace plume::detail {

class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // kRead when the file is open and regular; the other statuses say why not.
  FileReadStatus Open(const std::string& path);
  // Opens without asking what the file is (a call fewer, for reading parts of many files):
  // Size() stays 0, and a folder or pipe is refused by ReadAt.
  FileReadStatus OpenForParts(const std::string& path);
  // The size when opened.
  uint64_t Size() const { return size_; }
  // Up to `n` bytes into `buffer`: the count, 0 at the end, -1 on an error.
  int64_t Read(void* buffer, size_t n);
  // Up to `n` bytes from `offset` on, in one read (short only at the end of a regular file),
  // wherever the last read ended: the count, 0 past the end, -1 on an error, with `failure`
  // set to why (kNotRegular for a folder or pipe, else kReadError).
  int64_t ReadAt(uint64_t offset, void* buffer, size_t n, FileReadStatus& failure);

 private:
  intptr_t handle_ = -1;
  uint64_t size_ = 0;
};

}  // namespace plume::detail
