#pragma once
// The program's one pseudo-random generator. Everything random (style choice, random
// picture order, the random transition styles, the music order) draws from an instance
// of this class, so a test can seed it and get the same frames back.
#include <cstdint>

namespace plume {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

  void Seed(uint64_t seed) {
    state_ = seed;
    // Run the state through the mixer once so that small seeds spread out.
    (void)NextU64();
  }
  // Seeds from the clock, as the program does at start and before random choices.
  void Randomize();

  // Uniform integer 0 <= r < n; 0 when n <= 0.
  int32_t Next(int32_t n) {
    if (n <= 0) return 0;
    return static_cast<int32_t>((NextU64() >> 32) * static_cast<uint64_t>(n) >> 32);
  }
  // Uniform double in [0, 1).
  double NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

  uint64_t NextU64() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_ = 0;
};

// The process-wide generator.
Random& ProgramRandom();

}  // namespace plume
