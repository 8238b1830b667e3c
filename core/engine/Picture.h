#pragma once
// A picture container: one graphic (or none) and a change notification.
// The surface owns several (Picture, BgPicture, the background and last pictures).
#include <functional>
#include <utility>

#include "core/engine/Bitmap.h"

namespace plume {

class TPicture {
 public:
  std::function<void()> OnChange;

  bool HasGraphic() const { return !graphic_.IsEmpty(); }
  const Bitmap& Graphic() const { return graphic_; }
  int32_t Width() const { return graphic_.Width(); }
  int32_t Height() const { return graphic_.Height(); }

  void Assign(const Bitmap& b) {
    graphic_ = b;
    Changed();
  }
  void Assign(Bitmap&& b) {
    graphic_ = std::move(b);
    Changed();
  }
  void Assign(const TPicture& other) { Assign(other.graphic_); }
  void Clear() {
    graphic_.Clear();
    Changed();
  }
  // For in-place edits; call Changed() afterwards.
  Bitmap& MutableGraphic() { return graphic_; }
  void Changed() {
    if (OnChange) OnChange();
  }

 private:
  Bitmap graphic_;
};

}  // namespace plume
