#include "platform/StateFile.h"
#include "platform/posix/Xdg.h"

namespace plume {

std::string SaverStateFolder() {
  const std::string state = XdgStateHome();
  return state.empty() ? std::string() : state + "/plumesaver";
}

}  // namespace plume
