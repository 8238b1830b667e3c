/*
 * Connects libmpg123's reader-handle interface to the caller's callbacks. Attach registers the
 * static Read, Lseek and Cleanup functions and passes this reader as their handle, so each one
 * casts its first argument back to the reader. Read and Lseek turn sizes and seek origins into the
 * callbacks' 32-bit forms. Cleanup calls the close callback at most once, guarded by opened_,
 * whether mpg123 or Detach triggers it first.
 */
#include "libs/mpegdll/StreamReader.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace mpeg {

int32_t StreamReader::Attach(mpg123_handle* mh) {
  // Without a read callback no data can flow, so Attach fails before anything is opened.
  if (callbacks_.read == nullptr) return kInputStreamError;
  uint8_t nonseekable = 0;
  // opened_ is set even without an open callback, so Cleanup still calls close exactly once later.
  if (callbacks_.open != nullptr) callbacks_.open(callbacks_.owner, &nonseekable, &streamContext_);
  opened_ = true;
  seekable_ = nonseekable == 0 && callbacks_.seek != nullptr;
  // Passing a null seek function tells mpg123 that the stream cannot seek.
  if (mpg123_replace_reader_handle(mh, &StreamReader::Read, seekable_ ? &StreamReader::Lseek : nullptr,
                                   &StreamReader::Cleanup) != MPG123_OK)
    return kInternalError;
  // MPG123_NO_PEEK_END stops mpg123 from jumping to the end to look for tags, which a stream read
  // straight through cannot do.
  if (!seekable_) mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_NO_PEEK_END, 0.0);
  // Size is asked only after the open callback has stored streamContext_, because the get-size
  // callback needs it.
  const int64_t size = Size();
  if (mpg123_open_handle(mh, this) != MPG123_OK) return kInputStreamError;
  // Only a positive size is passed on. An unknown size (-1) or 0 leaves mpg123 to work without a
  // file size.
  if (size > 0) mpg123_set_filesize(mh, static_cast<off_t>(size));
  return kNoError;
}

bool StreamReader::RestartStream() {
  if (callbacks_.restart == nullptr) return false;
  uint8_t res = 0;
  callbacks_.restart(callbacks_.owner, streamContext_, &res);
  return res != 0;
}

int64_t StreamReader::Size() {
  if (callbacks_.getSize == nullptr) return -1;
  int32_t res = -1;
  callbacks_.getSize(callbacks_.owner, streamContext_, &res);
  return res;
}

mpg123_ssize_t StreamReader::Read(void* self, void* buffer, size_t bytes) {
  auto* reader = static_cast<StreamReader*>(self);
  // A request above INT32_MAX is cut down to it; the result is then a short read, not an
  // overflowing count.
  const auto wanted = static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX));
  int32_t got = 0;
  uint8_t res = 0;
  reader->callbacks_.read(reader->callbacks_.owner, reader->streamContext_, buffer, wanted, &got, &res);
  // A zero res means the callback failed, and -1 reports a read error to mpg123.
  if (res == 0) return -1;
  // Never believe a count beyond what was asked for.
  return std::clamp(got, 0, wanted);
}

off_t StreamReader::Lseek(void* self, off_t offset, int whence) {
  auto* reader = static_cast<StreamReader*>(self);
  // An offset outside the 32-bit range cannot be given to the callback, so the seek fails without
  // calling it.
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  // SEEK_SET, SEEK_CUR and SEEK_END are the move methods 0, 1 and 2.
  const int32_t method = whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0;
  int32_t res = -1;
  reader->callbacks_.seek(reader->callbacks_.owner, reader->streamContext_, static_cast<int32_t>(offset), method,
                          &res);
  return res;
}

void StreamReader::Cleanup(void* self) {
  auto* reader = static_cast<StreamReader*>(self);
  if (!reader->opened_) return;
  reader->opened_ = false;
  if (reader->callbacks_.close != nullptr) reader->callbacks_.close(reader->callbacks_.owner, reader->streamContext_);
}

}  // namespace mpeg
