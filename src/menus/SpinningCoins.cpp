/*
 * Collects the child coins once, then turns those still present every frame.
 */
#include "menus/SpinningCoins.h"

#include "platform/object/Registry.h"
#include "platform/object/Transform.h"
#include "platform/time/Clock.h"

namespace truck {

void SpinningCoins::Start() {
  for (Transform* child : transform().children()) coins.emplace_back(&child->gameObject());
}

void SpinningCoins::Update() {
  // Scaling by the frame time keeps the speed even: a 0.02 second frame turns 2 degrees.
  const float step = kDegreesPerSecond * Time::deltaTime();
  for (const Ref<GameObject>& coin : coins)
    if (coin) coin->transform().Rotate({0, step, 0});
}

TRUCK_COMPONENT(SpinningCoins) {}

}  // namespace truck
