#pragma once
// What the mission steps share: the glide that eases the truck onto a step's marker, the fixed view a
// step cuts to, taking the truck from the player, the filling bar of the timed steps, and the loud
// lookup of what a step needs from the level. Motion written per step runs in steps of 1/60 s of game
// time (FixedSteps), so it lasts the same at every frame rate.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/time/FixedSteps.h"
#include "platform/time/Sequence.h"
#include "platform/time/SharedWaits.h"

namespace truck {

class Image;
class MissionController;
class Rigidbody;

// How far each pass of a glide closes the remaining gap: 101 passes from t = 0 to just under 1.
inline constexpr float kGlideStep = 0.01f;

// Linear blend of two rotations along the shorter way, normalised.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t);

// One pass of a glide: moves `mover` the fraction t (clamped to 0..1) of the way from where it is now
// to `target`, so repeated passes ease in and end on the target.
void GlideStep(Transform& mover, const Transform& target, float t);

// The passes of one glide: t runs from 0 in single-precision steps while under 1, each pass closing
// that fraction of what is left, so the mover eases in and ends on the target whatever the distance.
// The first pass is made at once, then one per 1/60 s of game time. A target that goes away ends the
// glide where the mover is. Use: `for (Glide g(target); g.Advance(transform());) co_await nextFrame;`
class Glide {
 public:
  explicit Glide(Ref<Transform> target) : target_(std::move(target)) {}
  // The passes due now; false once the glide is over.
  bool Advance(Transform& mover);

 private:
  Ref<Transform> target_;
  FixedSteps steps_;
  float t_ = 0;
  bool started_ = false;
};

// A reference a step needs from the level or the truck: when it is unset, logs which step goes without
// which reference, so a level wired wrongly says so instead of silently skipping the step's part.
template <class T>
const Ref<T>& Needed(const Ref<T>& ref, std::string_view step, std::string_view what) {
  if (!ref) log::Error("{}: the level has no {}", step, what);
  return ref;
}
// Shows or hides what a step needs, saying so when it is missing.
void ShowNeeded(const Ref<GameObject>& object, bool shown, std::string_view step, std::string_view what);

// The entry of a marker or object list, or none.
Ref<Transform> EntryOf(const std::vector<Ref<Transform>>& list, std::size_t index);
Ref<GameObject> EntryOf(const std::vector<Ref<GameObject>>& list, std::size_t index);

void SetKinematic(Rigidbody* body, bool kinematic);
void SetDynamic(const Ref<GameObject>& object);

// A fixed view: the chase camera stops following the truck and takes the view's pose.
void CutCameraTo(const MissionController* mission, const Ref<Transform>& view);

// The opening of every stop: the truck leaves the player's hands, the driving HUD goes and the camera
// takes the stop's fixed view.
void TakeOver(Rigidbody* body, MissionController* mission, const Ref<Transform>& view);

// The panel a step bar sits in (its parent), shown and hidden with the step.
Ref<GameObject> PanelOf(const Ref<Image>& bar);

// Fills a bar from empty by a hundredth every `stepsPerHundredth` steps of 1/60 s, showing `shown`
// (the bar's panel, or the bar itself) first; it ends just under full (the last hundredth is not drawn).
Sequence FillBar(Ref<Image> bar, Ref<GameObject> shown, int stepsPerHundredth);

}  // namespace truck
