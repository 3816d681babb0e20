#pragma once
// Plays an AnimatorController on an object's children: named parameters drive transitions between
// authored states, and each frame's pose is written to the local position, rotation and scale of the
// tracked transforms. Evaluated in Update on game time (time scale 0 freezes it; updateMode "unscaled"
// plays on unscaled time, for menus shown while the game is paused).
//
// Per frame: the state's time advances; the first transition whose conditions hold is taken (any-state
// "*" transitions first, then the current state's, each in authored order; any-state transitions never
// re-enter the state already playing; one transition per frame); the triggers it tested are consumed;
// the pose is evaluated and written. A transition with a blend crossfades from the pose held at the
// moment it was taken to the new state. Then, if ikPass is on, every enabled component of the object
// gets OnAnimatorIK(0), in which it sets hand goals; the goals are honoured by two-bone IK on the hand
// chains. Goal weights go back to 0 before each IK pass, so a goal lasts only while it is set each frame.
// IK starts from the animated pose each frame (its own result of the last frame is undone first), so a
// weight of 0.5 puts the hand halfway between its pose and the goal, and weight 0 gives the pose back.
//
// normalizedTime() is the state's time over its duration: it stops at 1 for a state that does not loop
// and keeps counting for one that does (2.5 = halfway through the third cycle).
//
// Enabling the component starts the default state from its beginning; a disabled animator leaves the
// pose as it is. Parameter values survive disabling. Setting a parameter that does not exist, or with
// the wrong kind, logs one error naming the object and is ignored.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace truck {

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct FieldTraits<AnimatorUpdateMode> {
  static void Read(AnimatorUpdateMode& out, const Json& j, LoadContext& ctx);
  static void Copy(const AnimatorUpdateMode& from, AnimatorUpdateMode& to, const CloneMap&) { to = from; }
};

enum class AvatarGoal { LeftHand = 0, RightHand = 1 };

class Animator : public Component {
 public:
  // Content fields.
  ControllerField controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool ikPass = false;
  // Upper arm, forearm, hand.
  std::vector<Ref<Transform>> leftHandChain, rightHandChain;

  void SetController(std::shared_ptr<const AnimatorController> c);
  bool hasController() const { return controller.controller != nullptr; }

  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  // For button bindings, which pass one string.
  void SetBoolTrue(const std::string& name) { SetBool(name, true); }
  void SetBoolFalse(const std::string& name) { SetBool(name, false); }

  // Jumps to the state's beginning, without a blend. An unknown name logs an error.
  void Play(const std::string& stateName);
  const std::string& currentStateName() const;
  float normalizedTime() const;
  bool isInTransition() const { return blendDuration_ > 0; }

  // Hand goals, in world space; set them in OnAnimatorIK.
  void SetIKPosition(AvatarGoal goal, const glm::vec3& position) { Goal(goal).position = position; }
  void SetIKRotation(AvatarGoal goal, const glm::quat& rotation) { Goal(goal).rotation = rotation; }
  void SetIKPositionWeight(AvatarGoal goal, float weight) { Goal(goal).positionWeight = Clamp01(weight); }
  void SetIKRotationWeight(AvatarGoal goal, float weight) { Goal(goal).rotationWeight = Clamp01(weight); }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Advances by dt seconds and writes the pose (what Update does with the frame's time).
  void Step(float dt);

 private:
  struct IKGoal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0;
  };
  struct PoseSample {
    Ref<Transform> target;
    glm::vec3 position, scale;
    glm::quat rotation;
  };
  // What the IK pass last wrote to a chain, and the pose it started from.
  struct ChainMemory {
    std::array<glm::quat, 3> base{}, written{};
    bool valid = false;
  };
  static float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
  IKGoal& Goal(AvatarGoal g) { return goals_[static_cast<int>(g)]; }
  void Bind();
  void Enter(int state, float blend);
  bool ConditionsHold(const AnimTransition& t) const;
  void TakeTransitions();
  void WritePose();
  void RunIK();
  void SolveHand(const std::vector<Ref<Transform>>& chain, const IKGoal& goal, ChainMemory& memory,
                 const char* side);
  int Param(const std::string& name, AnimParameterType type, const char* verb) const;
  void ReportOnce(const std::string& message) const;

  std::vector<float> params_;
  // The tracked transform of each track of each state.
  std::vector<std::vector<Ref<Transform>>> bindings_;
  int state_ = -1;
  float time_ = 0;
  float blendDuration_ = 0, blendTime_ = 0;
  std::vector<PoseSample> blendFrom_;
  std::array<IKGoal, 2> goals_{};
  std::array<ChainMemory, 2> chains_{};
  bool bound_ = false;
  mutable std::vector<std::string> reported_;
};

// Bends a chain of three transforms (root, middle, end) by rotating root and middle so that end reaches
// target, or points at it as far as it can when it is out of reach. Lengths are kept; a chain authored
// perfectly straight bends about an arbitrary axis, so author a slight bend.
void SolveTwoBoneIK(Transform& root, Transform& middle, Transform& end, const glm::vec3& target);

}  // namespace truck
