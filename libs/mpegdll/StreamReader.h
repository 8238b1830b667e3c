#pragma once
// Feeds libmpg123 from the caller's own stream through the six callbacks given to "Open".
#include <mpg123.h>

#include <cstdint>

#include "libs/mpegdll/MpegExports.h"

namespace mpeg {

struct StreamCallbacks {
  MpegOpenStreamFn open = nullptr;
  MpegCloseStreamFn close = nullptr;
  MpegRestartStreamFn restart = nullptr;
  MpegReadStreamFn read = nullptr;
  MpegSeekStreamFn seek = nullptr;
  MpegGetStreamSizeFn getSize = nullptr;
  void* owner = nullptr;
};

class StreamReader {
 public:
  explicit StreamReader(const StreamCallbacks& callbacks) : callbacks_(callbacks) {}
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Calls the open callback and hands this reader to the decoder. A stream that calls
  // itself non-seekable, or has no seek callback, is read straight through.
  // Returns an ErrorCode.
  int32_t Attach(mpg123_handle* mh);
  // Puts the stream back at its start through the restart callback; false when the caller
  // cannot (or has no restart callback).
  bool RestartStream();
  // Calls the close callback once, if the stream was opened (mpg123_close does it too).
  void Detach() { Cleanup(this); }
  bool Seekable() const { return seekable_; }
  // Size from the get-size callback, or -1 when unknown.
  int64_t Size();

 private:
  static mpg123_ssize_t Read(void* self, void* buffer, size_t bytes);
  static off_t Lseek(void* self, off_t offset, int whence);
  static void Cleanup(void* self);

  StreamCallbacks callbacks_;
  void* streamContext_ = nullptr;
  bool seekable_ = false;
  bool opened_ = false;
};

}  // namespace mpeg
