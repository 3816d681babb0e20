/*
 * Gives the mission steps their shared motion, camera and bar helpers, testing optional references
 * before use so that a step can run on without them. Glide and FillBar both take their due steps
 * from a FixedSteps counter; each pass of Glide goes through GlideStep, which turns the mover with
 * Nlerp.
 */
#include "mission/StepSupport.h"

#include "core/Shown.h"
#include "mission/MissionController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"

namespace truck {

glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
  // A quaternion and its negative are the same rotation, so flipping one end when the dot product
  // is negative changes only the path.
  if (glm::dot(from, to) < 0) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

void GlideStep(Transform& mover, const Transform& target, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  mover.SetPositionAndRotation(glm::mix(mover.position(), target.position(), t),
                               Nlerp(mover.rotation(), target.rotation(), t));
}

bool Glide::Advance(Transform& mover) {
  if (!target_ || t_ >= 1) return false;
  // The first call skips the counter and makes one pass; a later call with none due still returns
  // true, so the caller keeps waiting.
  int due = started_ ? steps_.TakeFrame() : 1;
  started_ = true;
  for (; due > 0 && target_ && t_ < 1; --due) {
    // The fraction applies to the gap still left: passes at 0, 0.01 and 0.02 leave 100%, 99% and
    // then 97.02% of the distance.
    GlideStep(mover, *target_, t_);
    t_ += kGlideStep;
  }
  return true;
}

void ShowNeeded(const Ref<GameObject>& object, bool shown, std::string_view step, std::string_view what) {
  if (Needed(object, step, what)) object->SetActive(shown);
}

Ref<Transform> EntryOf(const std::vector<Ref<Transform>>& list, std::size_t index) {
  return index < list.size() ? list[index] : Ref<Transform>();
}

Ref<GameObject> EntryOf(const std::vector<Ref<GameObject>>& list, std::size_t index) {
  return index < list.size() ? list[index] : Ref<GameObject>();
}

void SetKinematic(Rigidbody* body, bool kinematic) {
  if (body) body->SetIsKinematic(kinematic);
}

void SetDynamic(const Ref<GameObject>& object) {
  if (object) SetKinematic(object->GetComponent<Rigidbody>(), false);
}

void CutCameraTo(const MissionController* mission, const Ref<Transform>& view) {
  // Without a view the camera keeps following, rather than stopping with no pose to take.
  if (!mission || !mission->chaseCamera || !view) return;
  mission->chaseCamera->SetFollowing(false);
  mission->chaseCamera->transform().SetPositionAndRotation(view->position(), view->rotation());
}

void TakeOver(Rigidbody* body, MissionController* mission, const Ref<Transform>& view) {
  SetKinematic(body, true);
  if (mission) SetShown(mission->drivingHud, false);
  CutCameraTo(mission, view);
}

Ref<GameObject> PanelOf(const Ref<Image>& bar) {
  if (!bar) return {};
  Transform* parent = bar->transform().parent();
  return parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>();
}

Sequence FillBar(Ref<Image> bar, Ref<GameObject> shown, int stepsPerHundredth) {
  SetShown(shown, true);
  if (bar) bar->fillAmount = 0.0f;
  FixedSteps steps;
  float value = 0.0f;
  int waited = 0;
  while (true) {
    co_await nextFrame;
    // Left-over steps carry over: with stepsPerHundredth 2 and 5 steps due, the bar gains two
    // hundredths and waited keeps 1.
    for (waited += steps.TakeFrame(); waited >= stepsPerHundredth; waited -= stepsPerHundredth) {
      value += 0.01f;
      if (value >= 1.0f) co_return;
      if (bar) bar->fillAmount = value;
    }
  }
}

}  // namespace truck
