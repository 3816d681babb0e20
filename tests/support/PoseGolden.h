#pragma once
// Golden values for determinism tests: an exact fingerprint of poses (FNV-1a over the bit patterns of
// positions and rotations, in the order added) and a stored pose compared to a tolerance. On a mismatch
// the test prints the values of the run in the form they are written into the test, so a deliberate
// physics change is re-recorded by pasting them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace truck::testing {

class PoseHash {
 public:
  // step > 0 hashes values rounded to that step (1e-4: a tenth of a millimetre) instead of their bits.
  explicit PoseHash(float step = 0) : step_(step) {}

  void Add(float v) {
    const std::uint32_t bits =
        step_ > 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v / step_)))
                  : std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  void Add(const glm::vec3& v) {
    for (int i = 0; i < 3; ++i) Add(v[i]);
  }
  void Add(const glm::quat& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
  }
  // The world pose.
  void Add(const Transform& t) {
    Add(t.position());
    Add(t.rotation());
  }
  std::uint64_t value() const { return hash_; }

 private:
  float step_;
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct GoldenPose {
  glm::vec3 position;
  glm::quat rotation;  // w, x, y, z
};

// The pose as it is written into a test: {{x, y, z}, {w, x, y, z}}.
inline std::string PoseLiteral(const Transform& t) {
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  char text[200];
  std::snprintf(text, sizeof text, "{{%.7ff, %.7ff, %.7ff}, {%.7ff, %.7ff, %.7ff, %.7ff}}", p.x, p.y, p.z,
                q.w, q.x, q.y, q.z);
  return text;
}

inline std::string HashLiteral(std::uint64_t hash) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(hash));
  return text;
}

// Every component of the world pose within tolerance of the golden one.
inline ::testing::AssertionResult PoseNear(const Transform& t, const GoldenPose& golden, float tolerance) {
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  float worst = 0;
  for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(p[i] - golden.position[i]));
  for (int i = 0; i < 4; ++i) worst = std::max(worst, std::abs(q[i] - golden.rotation[i]));
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << t.gameObject().name() << " is off by " << worst << "; this run: " << PoseLiteral(t);
}

}  // namespace truck::testing
