/*
 * Turns a resting prop into a physics body when the player hits it, and undoes that after a delay.
 * Both hit callbacks lead to Knock, which schedules PutBack; `knocked_` spans the time between
 * them, so one knock has one body and one pending reset.
 */
#include "world/KnockOverProp.h"

#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CameraShake.h"
#include "platform/vehicle/Haptics.h"

namespace truck {

void KnockOverProp::Start() {
  restPosition_ = transform().position();
  restRotation_ = transform().rotation();
  colliders_.clear();
  for (Collider* c : gameObject().GetComponents<Collider>()) colliders_.emplace_back(c);
}

void KnockOverProp::OnTriggerEnter(Collider& other) {
  Knock(other.gameObject(), true);
}

void KnockOverProp::OnCollisionEnter(const Collision& collision) {
  Knock(collision.gameObject(), false);
}

void KnockOverProp::Knock(const GameObject& hitter, bool sound) {
  if (knocked_ || !hitter.CompareTag(tags::Player)) return;
  knocked_ = true;
  // A trigger does not push back, so the colliders must be solid for the new body to be struck.
  // The collisions this brings find `knocked_` already set.
  for (const Ref<Collider>& c : colliders_)
    if (c) c->SetIsTrigger(false);
  body_ = &gameObject().AddComponent<Rigidbody>();
  Schedule(kResetSeconds, [this] { PutBack(); });
  if (Camera* camera = Camera::main())
    if (auto* shake = camera->GetComponent<CameraShake>()) shake->Shake(kShakeStrength);
  if (sound && SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->hitClip);
  Haptics::HeavyImpact();
}

// Undoes Knock step by step; `knocked_` is cleared last, once pose and colliders are restored.
void KnockOverProp::PutBack() {
  if (body_) Destroy(body_.get());
  body_.Reset();
  transform().SetPositionAndRotation(restPosition_, restRotation_);
  for (const Ref<Collider>& c : colliders_)
    if (c) c->SetIsTrigger(true);
  knocked_ = false;
}

TRUCK_COMPONENT(KnockOverProp) {}

}  // namespace truck
