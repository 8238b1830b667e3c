#pragma once
// The one failure every loader reports: the picture could not be loaded. The reason goes
// to the log (and to tests and tools); the slide show just keeps its previous picture.
#include <stdexcept>
#include <string>

namespace plume {

class PictureLoadError : public std::runtime_error {
 public:
  explicit PictureLoadError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace plume
