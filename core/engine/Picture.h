#pragma once
// A picture container: one graphic (or none) and a change notification.
// The surface owns several (Picture, BgPicture, the background and last pictures).
#include <functional>
#include <utility>

#include "core/engine/Bitmap.h"

namespace plume {

class TPicture {
 public:
  // OnChanging comes before the graphic changes (while the old one can still be read),
  // OnChange after.
  std::function<void()> OnChanging, OnChange;

  bool HasGraphic() const { return !graphic_.IsEmpty(); }
  const Bitmap& Graphic() const { return graphic_; }
  int32_t Width() const { return graphic_.Width(); }
  int32_t Height() const { return graphic_.Height(); }

  void Assign(const Bitmap& b) {
    Changing();
    graphic_ = b;
    Changed();
  }
  void Assign(Bitmap&& b) {
    Changing();
    graphic_ = std::move(b);
    Changed();
  }
  void Assign(const TPicture& other) { Assign(other.graphic_); }
  void Clear() {
    Changing();
    graphic_.Clear();
    Changed();
  }
  // For in-place edits; call Changed() afterwards.
  Bitmap& MutableGraphic() {
    Changing();
    return graphic_;
  }
  void Changed() {
    if (OnChange) OnChange();
  }

 private:
  void Changing() {
    if (OnChanging) OnChanging();
  }
  Bitmap graphic_;
};

}  // namespace plume
