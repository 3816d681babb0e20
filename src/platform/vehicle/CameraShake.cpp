#include "platform/vehicle/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

// Runs the shakes after every component's LateUpdate and removes them before the next frame.
class CameraShakeSystem final : public EngineSystem {
 public:
  explicit CameraShakeSystem(Engine&) {}
  void Add(CameraShake* s) {
    if (std::find(shakes_.begin(), shakes_.end(), s) == shakes_.end()) shakes_.push_back(s);
  }
  void Remove(CameraShake* s) { std::erase(shakes_, s); }
  void BeginFrame() override {
    for (CameraShake* s : shakes_) s->Remove();
  }
  void LateUpdate() override {
    // Unscaled: a shake must settle even while the game is paused.
    const float dt = Time::unscaledDeltaTime();
    for (CameraShake* s : shakes_) s->Apply(dt);
  }

 private:
  std::vector<CameraShake*> shakes_;
};

void CameraShake::Shake(float strength) {
  if (strength <= strength_) return;
  strength_ = start_ = strength;
}

void CameraShake::StopShake() {
  strength_ = 0;
}

void CameraShake::OnEnable() {
  Engine::Current().System<CameraShakeSystem>().Add(this);
}

void CameraShake::OnDisable() {
  Remove();
  if (auto* sys = Engine::Current().GetSystem<CameraShakeSystem>()) sys->Remove(this);
}

void CameraShake::OnDestroy() {
  OnDisable();
}

void CameraShake::Remove() {
  if (applied_ == glm::vec3(0.0f)) return;
  Transform& t = transform();
  // Untouched since the shake moved it: back to the exact pose, with no rounding left behind.
  t.SetLocalPosition(t.localPosition() == shaken_ ? base_ : t.localPosition() - applied_);
  applied_ = glm::vec3(0.0f);
}

void CameraShake::Apply(float dt) {
  Remove();
  if (strength_ <= 0) return;
  strength_ -= start_ * decay * dt;
  if (strength_ < minStrength) {
    strength_ = 0;
    return;
  }
  phase_ += dt * frequency * 6.2831853f;
  // Incommensurate frequencies per axis: irregular, but the same every run.
  // Scaled so the offset's length never exceeds the strength.
  applied_ =
      strength_ * glm::vec3(std::sin(phase_) * (2.0f / 3.0f), std::sin(phase_ * 1.31f + 1.7f) * (2.0f / 3.0f),
                            std::sin(phase_ * 0.73f + 0.4f) * (1.0f / 3.0f));
  Transform& t = transform();
  base_ = t.localPosition();
  shaken_ = base_ + applied_;
  t.SetLocalPosition(shaken_);
}

TRUCK_COMPONENT(CameraShake) {
  type.Field("impactStrength", &CameraShake::impactStrength)
      .Field("decay", &CameraShake::decay)
      .Field("frequency", &CameraShake::frequency)
      .Field("minStrength", &CameraShake::minStrength)
      .Op("Shake", &CameraShake::ShakeOnce)
      .Op("StopShake", &CameraShake::StopShake);
}

}  // namespace truck
