#include "world/TollPlaza.h"

#include <algorithm>

#include "core/CoinWallet.h"
#include "core/SoundPlayer.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/physics/Collider.h"
#include "world/CityEvents.h"

namespace truck {

void TollPlaza::Awake() {
  if (!barrier) barrier = GetComponent<Animator>();
}

// A hidden plaza hears nothing of what leaves it meanwhile: shown again, it counts afresh.
void TollPlaza::OnDisable() {
  inside_ = 0;
  if (barrier) barrier->SetBool(kOpen, false);
}

void TollPlaza::OnTriggerEnter(Collider& other) {
  if (barrier) barrier->SetBool(kOpen, true);
  ++inside_;
  if (!charged_ && other.transform().root().gameObject().CompareTag(tags::Player)) Charge();
}

void TollPlaza::OnTriggerExit(Collider&) {
  if (inside_ == 0) return;
  if (--inside_ == 0 && barrier) barrier->SetBool(kOpen, false);
}

void TollPlaza::Charge() {
  charged_ = true;
  const int balance = CoinWallet::Balance();
  CoinWallet::Add(-std::clamp(balance, 0, std::max(toll, 0)));
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->cashDeductedClip);
  CityEvents::TollCharged().Invoke();
}

TRUCK_COMPONENT(TollPlaza) {
  type.Field("barrier", &TollPlaza::barrier).Field("toll", &TollPlaza::toll);
}

}  // namespace truck
