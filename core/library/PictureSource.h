#pragma once
// Where a slide show's pictures come from: a numbered collection that the shows of a run walk
// through together. The picture list of the settings file is one (core/saver/PictureListSource.h);
// a source may grow while it is being filled in the background.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plume {

// One picture of a source: its place there (for the next step) and its file.
struct TSourcePicture {
  int32_t Index = -1;
  std::string File;
  bool operator==(const TSourcePicture&) const = default;
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;

  // How many pictures there are now, after taking in what a background filling has found.
  virtual int32_t Count() = 0;
  // The picture slide show `show` (0-based, among the shows sharing the source) shows after
  // the one at `current` (-1: before its first); after the last comes the first again.
  // nullopt when the source is empty.
  virtual std::optional<TSourcePicture> Next(size_t show, int32_t current) = 0;
  // The picture before the one at `current` in the source's own order; before the first, the
  // last. nullopt when the source is empty.
  virtual std::optional<TSourcePicture> Previous(int32_t current) = 0;
  // Slide show `show` has ended: the picture it showed is free for the others.
  virtual void Forget(size_t show) = 0;
  // True while pictures are still being added in the background: an empty source may not
  // stay empty.
  virtual bool Filling() const = 0;
};

}  // namespace plume
