#pragma once
// Shakes the camera it sits on: Shake(strength) starts or strengthens a shake that decays to rest. The
// offset is added to the local position after every LateUpdate of the frame (so after the chase camera,
// whatever the creation order) and taken off again at the start of the next frame, so followers and
// scripts never see or accumulate it.
#include <glm/glm.hpp>

#include "platform/object/Component.h"

namespace truck {

class CameraShake : public Component {
 public:
  // Strength is the peak offset in units; a stronger shake replaces a weaker one, never adds up.
  void Shake(float strength);
  // For buttons and content events: a shake of impactStrength.
  void ShakeOnce() { Shake(impactStrength); }
  void StopShake();

  float strength() const { return strength_; }
  bool shaking() const { return strength_ > 0; }
  const glm::vec3& offset() const { return applied_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float impactStrength = 0.3f;
  float decay = 1.5f;       // strength lost per second, as a fraction of the strength at start
  float frequency = 18.0f;  // oscillations per second
  float minStrength = 0.002f;

 private:
  friend class CameraShakeSystem;
  void Apply(float dt);
  void Remove();
  float strength_ = 0;
  float start_ = 0;
  float phase_ = 0;
  glm::vec3 applied_{0.0f};
  glm::vec3 base_{0.0f}, shaken_{0.0f};
};

}  // namespace truck
