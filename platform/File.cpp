/*
 * Reads a whole file into a string or a byte vector, or one range of it at an offset. ReadInto
 * sizes its buffer by the size the file reports, capped at maxBytes, but keeps reading until the
 * real end. When the buffer fills, it reads one more byte to decide whether to grow. At maxBytes,
 * one probe byte decides between kTooLarge with empty output and a truncated result. Every failure
 * leaves the output empty.
 */
#include "platform/File.h"

#include <algorithm>

#include "platform/ReadableFile.h"

namespace plume {
namespace {

template <typename Bytes>
FileReadStatus ReadInto(const std::string& path, size_t maxBytes, OverLimit overLimit, Bytes& out,
                        bool* truncated) {
  out.clear();
  if (truncated) *truncated = false;
  detail::ReadableFile file;
  if (const FileReadStatus opened = file.Open(path); opened != FileReadStatus::kRead) return opened;
  // A reported size over the limit is refused before any reading; the probe at the end catches
  // files that grow past it.
  if (file.Size() > maxBytes && overLimit == OverLimit::kRefuse) return FileReadStatus::kTooLarge;

  // Sized by what the file said it holds, but read until its real end: it may change.
  out.resize(static_cast<size_t>(std::min<uint64_t>(file.Size(), maxBytes)));
  size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      // All the file said it held is read; room for more only when more comes.
      if (done >= maxBytes) break;
      char next;
      const int64_t n = file.Read(&next, 1);
      if (n < 0) {
        out.clear();
        return FileReadStatus::kReadError;
      }
      if (n == 0) break;
      // Growth example with maxBytes at 1 MiB, for a file that reports 0 bytes but holds 100000:
      // the first probe resizes to 65536, the next to 131072, and the final resize trims to
      // 100000.
      out.resize(std::min(maxBytes, std::max<size_t>(done * 2, 65536)));
      out[done++] = static_cast<typename Bytes::value_type>(next);
      continue;
    }
    const int64_t n = file.Read(out.data() + done, out.size() - done);
    if (n < 0) {
      out.clear();
      return FileReadStatus::kReadError;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  // Stopping at maxBytes does not show whether the file ended exactly there, so one more byte is
  // read to decide.
  if (done >= maxBytes) {
    char probe;
    // A read error on the probe counts as no more data.
    const bool more = file.Read(&probe, 1) > 0;
    if (more && overLimit == OverLimit::kRefuse) {
      out.clear();
      return FileReadStatus::kTooLarge;
    }
    if (truncated) *truncated = more;
  }
  return FileReadStatus::kRead;
}

}  // namespace

FileReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, OverLimit overLimit, std::string& out,
                               bool* truncated) {
  return ReadInto(path, maxBytes, overLimit, out, truncated);
}

FileReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, OverLimit overLimit,
                               std::vector<uint8_t>& out, bool* truncated) {
  return ReadInto(path, maxBytes, overLimit, out, truncated);
}

FileReadStatus ReadFilePart(const std::string& path, uint64_t offset, std::span<uint8_t> into, size_t& got) {
  got = 0;
  detail::ReadableFile file;
  if (const FileReadStatus opened = file.OpenForParts(path); opened != FileReadStatus::kRead) return opened;
  FileReadStatus failure = FileReadStatus::kReadError;
  // failure starts as kReadError and is what the call returns when ReadAt gives a negative count.
  const int64_t n = file.ReadAt(offset, into.data(), into.size(), failure);
  if (n < 0) return failure;
  got = static_cast<size_t>(n);
  return FileReadStatus::kRead;
}

}  // namespace plume
