#pragma once
// A street prop (a traffic cone, a bin, a bench) that the player's truck knocks flying and that puts
// itself back later, so the street looks the same when the truck comes round again.
//
// On its first frame the prop records its world pose and the colliders of its own object (where the
// hits arrive). A "Player" object entering one of its triggers, or colliding with one of its solid
// colliders, knocks a prop at rest: the prop gets a dynamic Rigidbody, every collider turns solid so the
// truck sends it flying, the camera shakes, the pad gives a heavy pulse, and a trigger entry (never a
// collision) plays the hit clip. kResetSeconds later it is back on its recorded pose without the body,
// every collider a trigger again, ready for the next hit; so an authored solid prop sounds only from
// its second knock on. Hits while it is knocked change nothing.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Collider;
class Rigidbody;
class GameObject;

class KnockOverProp : public Component {
 public:
  static constexpr double kResetSeconds = 15;
  static constexpr float kShakeStrength = 0.7f;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  bool knocked() const { return knocked_; }

 private:
  // Sends the prop flying; `sound` plays the hit clip.
  void Knock(const GameObject& hitter, bool sound);
  void PutBack();

  glm::vec3 restPosition_{0.0f};
  glm::quat restRotation_{1, 0, 0, 0};
  std::vector<Ref<Collider>> colliders_;
  Ref<Rigidbody> body_;
  bool knocked_ = false;
};

}  // namespace truck
