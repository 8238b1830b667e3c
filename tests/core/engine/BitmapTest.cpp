// A bitmap whose pixels live in outside memory (the window's shared image) behaves as one on
// the heap: placing it, resizing it and copying it keep the picture, and it falls back to
// the heap when the memory cannot hold it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/engine/Bitmap.h"
#include "core/engine/SamplePictures.h"

namespace plume {
namespace {

// Memory that gives a fresh block for each larger request (the old one is scribbled on, as
// a reused block would be), or refuses once `limit` bytes are asked for.
class TestMemory final : public PixelMemory {
 public:
  explicit TestMemory(size_t limit = SIZE_MAX) : limit_(limit) {}
  uint8_t* Reserve(size_t bytes) override {
    ++reserves;
    if (bytes != 0 && block_ && bytes <= block_->size()) return block_->data();
    if (block_) std::fill(block_->begin(), block_->end(), uint8_t{0x5A});
    old_.push_back(std::move(block_));  // kept, so a stale pointer still reads garbage, not freed memory
    if (bytes == 0 || bytes > limit_) return nullptr;
    block_ = std::make_unique<std::vector<uint8_t>>(bytes);
    return block_->data();
  }
  bool Holds(const Bitmap& b) const { return block_ && b.Row(0) == block_->data(); }
  int reserves = 0;

 private:
  size_t limit_;
  std::unique_ptr<std::vector<uint8_t>> block_;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> old_;
};

TEST(BitmapPlacementTest, PlacedPixelsKeepThePictureThroughResizeCopyAndMove) {
  const Bitmap picture = MakeSamplePicture(37, 23, 3);
  TestMemory memory;
  Bitmap b = picture;
  b.PlaceIn(&memory);
  ASSERT_EQ(b.Memory(), &memory);
  EXPECT_TRUE(memory.Holds(b));
  EXPECT_TRUE(b == picture);

  // A copy is on the heap; assigning into the placed bitmap keeps it placed.
  const Bitmap copy = b;
  EXPECT_EQ(copy.Memory(), nullptr);
  EXPECT_TRUE(copy == picture);
  b = MakeSamplePicture(37, 23, 5);
  EXPECT_TRUE(memory.Holds(b));
  b = copy;
  EXPECT_TRUE(b == picture);

  // Growing takes a new block and keeps the old image at the top left.
  b.ResizeKeeping(50, 30, RGB(1, 2, 3));
  EXPECT_TRUE(memory.Holds(b));
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 50; ++x)
      ASSERT_EQ(b.PixelColor(x, y), x < 37 && y < 23 ? picture.PixelColor(x, y) : RGB(1, 2, 3)) << x << "," << y;

  const Bitmap moved = std::move(b);
  EXPECT_EQ(moved.Memory(), &memory);
  EXPECT_TRUE(memory.Holds(moved));
}

TEST(BitmapPlacementTest, MemoryThatCannotHoldThePictureLeavesItOnTheHeap) {
  const Bitmap picture = MakeSamplePicture(20, 10, 1);
  TestMemory memory(20 * 10 * kPixelBytes);
  Bitmap b = picture;
  b.PlaceIn(&memory);
  ASSERT_EQ(b.Memory(), &memory);
  b.ResizeKeeping(21, 10, 0);  // one column too many for the memory
  EXPECT_EQ(b.Memory(), nullptr);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(b.PixelColor(x, y), picture.PixelColor(x, y));
  b.Resize(20, 10);  // fits again: back in the memory
  EXPECT_EQ(b.Memory(), &memory);

  // Leaving the memory keeps the picture and gives the block back.
  b = picture;
  const int before = memory.reserves;
  b.PlaceIn(nullptr);
  EXPECT_EQ(b.Memory(), nullptr);
  EXPECT_EQ(memory.reserves, before + 1);
  EXPECT_TRUE(b == picture);
}

}  // namespace
}  // namespace plume
