#pragma once
// The game's random numbers, seeded from the command line so headless runs repeat exactly.
#include <cstdint>
#include <random>

namespace truck {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  static Random& Current();
  static void SetCurrent(Random* r);

  // Whole numbers in [min, max) (max > min), or min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
  }
  // Numbers in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(engine_);
  }
  float value() { return Range(0.0f, 1.0f); }
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace truck
