#pragma once
// Placeholder: the region engine (y-x banded rectangles) is built in this folder.
namespace plume {
class Region {
 public:
  void Clear() {}
};
}  // namespace plume
