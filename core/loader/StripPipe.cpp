/*
 * A ring of strip buffers between the decoding thread and a worker: after Begin the decoder loops
 * Acquire, fill, Submit, and Finish closes the ring and joins the worker. Both counters only grow;
 * each, taken modulo the strip count, names a slot, and their difference counts the strips in
 * flight.
 */
#include "core/loader/StripPipe.h"

namespace plume {

void StripPipe::Begin(size_t rowBytes, int rowsPerStrip, int strips) {
  // One block holds every strip; strip s row r starts at (s*rowsPerStrip + r)*rowBytes. For
  // example, with 400-byte rows and 8 rows per strip, strip 1 row 2 starts at 4000.
  storage_.resize(rowBytes * static_cast<size_t>(rowsPerStrip) * static_cast<size_t>(strips));
  rows_.resize(static_cast<size_t>(strips));
  filled_.assign(static_cast<size_t>(strips), 0);
  for (size_t s = 0; s < rows_.size(); ++s)
    for (int r = 0; r < rowsPerStrip; ++r)
      rows_[s].push_back(storage_.data() + (s * static_cast<size_t>(rowsPerStrip) + static_cast<size_t>(r)) * rowBytes);
  worker_ = std::thread([this] { Run(); });
}

uint8_t** StripPipe::Acquire() {
  std::unique_lock<std::mutex> hold(lock_);
  const auto strips = static_cast<int64_t>(rows_.size());
  // With 3 strips, submitted 5 and consumed 3, it returns slot 2; with consumed at 2, it waits.
  spaceFree_.wait(hold, [&] { return submitted_ - consumed_ < strips; });
  return rows_[static_cast<size_t>(submitted_ % strips)].data();
}

void StripPipe::Submit(int rows) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    filled_[static_cast<size_t>(submitted_ % static_cast<int64_t>(rows_.size()))] = rows;
    ++submitted_;
  }
  dataReady_.notify_one();
}

void StripPipe::Finish() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
  }
  dataReady_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void StripPipe::Run() {
  const auto strips = static_cast<int64_t>(rows_.size());
  for (;;) {
    size_t slot = 0;
    int count = 0;
    {
      std::unique_lock<std::mutex> hold(lock_);
      dataReady_.wait(hold, [&] { return consumed_ < submitted_ || closed_; });
      // Closing skips no strip: the worker returns only once consumed_ has caught up with
      // submitted_.
      if (consumed_ == submitted_) return;  // closed and drained
      slot = static_cast<size_t>(consumed_ % strips);
      count = filled_[slot];
    }
    // The strip is ours until consumed_ moves past it: the decoder cannot reuse it before.
    for (int r = 0; r < count; ++r) stream_.PushRow(rows_[slot][static_cast<size_t>(r)]);
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++consumed_;
    }
    spaceFree_.notify_one();
  }
}

}  // namespace plume
