/*
 * Seeds the generator from the clock, and keeps the one process-wide instance.
 */
#include "platform/Random.h"

#include <chrono>

namespace plume {

void Random::Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  Seed(static_cast<uint64_t>(now));
}

Random& ProgramRandom() {
  // Built on first use with the default seed.
  static Random generator;
  return generator;
}

}  // namespace plume
