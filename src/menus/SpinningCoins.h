#pragma once
// Spins a set of 3D coins: on its first frame it takes the direct children of its object, in order, and
// from then on turns each about its own vertical axis at 100 degrees per second of game time.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace truck {

class SpinningCoins : public Component {
 public:
  static constexpr float kDegreesPerSecond = 100;

  std::vector<Ref<GameObject>> coins;  // filled on the first frame

  void Start() override;
  void Update() override;
};

}  // namespace truck
