#pragma once
// Sets an animator's trigger "Animate" over and over (a shopkeeper waving, a flag man swinging his
// flag): from the first frame, once after `waitTime` seconds and then every `repeatTime` seconds of game
// time. A time at which the animator's object is hidden is skipped, not saved up: the hidden animator
// starts nothing when shown and animates again at the next time on the schedule. The schedule runs on
// this component's object, so keep it on an object that stays shown (the animator is usually another).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Animator;

class RepeatingAnimation : public Component {
 public:
  static constexpr const char* kAnimate = "Animate";

  Ref<Animator> animator;  // this object's when content leaves it out
  float waitTime = 1;      // seconds from the first frame to the first time
  float repeatTime = 5;    // seconds between times

  void Awake() override;
  void Start() override;
  void Animate();
};

}  // namespace truck
