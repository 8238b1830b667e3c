#pragma once
// Hands decoded strips of rows to a resampler running on a second thread, so a large
// picture is shrunk while it is still being decoded. A few strip buffers circulate
// between the two threads; the decoder waits only when all of them are full.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/loader/Resample.h"

namespace plume {

class StripPipe {
 public:
  explicit StripPipe(StreamResampler& stream) : stream_(stream) {}
  ~StripPipe() { Finish(); }
  StripPipe(const StripPipe&) = delete;
  StripPipe& operator=(const StripPipe&) = delete;

  // Allocates the strips and starts the worker. Throws (bad_alloc, system_error) when
  // either cannot be had.
  void Begin(size_t rowBytes, int rowsPerStrip, int strips);
  // The row pointers of the next free strip; waits while every strip is in use.
  uint8_t** Acquire();
  // The strip last acquired now holds `rows` rows, in order, for the resampler.
  void Submit(int rows);
  // Lets the worker drain what was submitted, then joins it. Safe to call twice.
  void Finish();

 private:
  void Run();

  StreamResampler& stream_;
  std::vector<uint8_t> storage_;
  std::vector<std::vector<uint8_t*>> rows_;  // per strip
  std::vector<int> filled_;                  // rows in each submitted strip
  int64_t submitted_ = 0;
  int64_t consumed_ = 0;
  bool closed_ = false;
  std::mutex lock_;
  std::condition_variable spaceFree_;
  std::condition_variable dataReady_;
  std::thread worker_;
};

}  // namespace plume
