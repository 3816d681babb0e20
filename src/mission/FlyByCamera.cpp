/*
 * Flies the camera along one segment per activation. Enabling picks the segment at counter, jumps
 * to its start and derives both speeds; Update then steps position and rotation until the end
 * position is reached. The component disables itself there, and OnDisable advances counter, so the
 * next enable takes the following segment. Finishing segment 0 also starts the mission's hand-over
 * sequence.
 */
#include "mission/FlyByCamera.h"

#include <algorithm>
#include <cmath>

#include "mission/LevelDefinition.h"
#include "mission/MissionController.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

namespace {

// Degrees between two rotations; 0 when they are practically the same.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the sign is dropped; the clamp keeps
  // rounding from pushing acos out of its domain.
  const float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
  if (dot > 1.0f - 1e-6f) return 0.0f;
  // The dot product gives the cosine of half the angle: 0.7071 is 45 degrees, doubled to a 90
  // degree turn.
  return std::acos(dot) * 2.0f * 57.29578f;
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Landing exactly on the target avoids overshoot, and the zero test keeps the division below
  // from dividing by zero.
  if (length <= maxStep || length == 0.0f) return to;
  return from + d / length * maxStep;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees left and 9 allowed, the blend factor is 0.1; capping it at 1 stops at the
  // target.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// Positions closer than this count as the same point.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  // Compares squared lengths, so the limit is 0.00001 units.
  return glm::dot(d, d) < 1e-10f;
}

const LevelDefinition* CurrentLevel() {
  MissionController* mission = MissionController::instance.get();
  return mission ? mission->level.get() : nullptr;
}

// The opening fly-by hands over to the objective panel.
void OpeningFlyByEnded() {
  if (MissionController* mission = MissionController::instance.get())
    mission->StartSequence(mission->OnOpeningFlyByEnded());
}

}  // namespace

void FlyByCamera::OnEnable() {
  const LevelDefinition* level = CurrentLevel();
  if (level && counter >= 0 && counter < static_cast<std::int32_t>(level->flyBySegments.size())) {
    const FlyBySegment& segment = level->flyBySegments[static_cast<std::size_t>(counter)];
    startPos = segment.startPos;
    endPos = segment.endPos;
    if (startPos) transform().SetPositionAndRotation(startPos->position(), startPos->rotation());
  }
  if (!startPos || !endPos) return;
  // A segment 25 units long with a 90 degree turn gives 10 units and 36 degrees per second.
  moveSpeed = glm::distance(startPos->position(), endPos->position()) / kSegmentSeconds;
  rotateSpeed = AngleBetween(startPos->rotation(), endPos->rotation()) / kSegmentSeconds;
}

void FlyByCamera::Update() {
  // A level without a segment to fly still has to reach its objective panel: end at once.
  if (endPos) {
    const float dt = Time::deltaTime();
    transform().SetPosition(MoveTowards(transform().position(), endPos->position(), moveSpeed * dt));
    transform().SetRotation(RotateTowards(transform().rotation(), endPos->rotation(), rotateSpeed * dt));
    // Position alone decides the end; the turn is not tested.
    if (!SamePoint(transform().position(), endPos->position())) return;
  }
  // This test must come before the disabling, because OnDisable increments counter.
  if (counter == 0) OpeningFlyByEnded();
  SetEnabled(false);
}

void FlyByCamera::OnDisable() {
  ++counter;
}

TRUCK_COMPONENT(FlyByCamera) {
  type.Field("moveSpeed", &FlyByCamera::moveSpeed)
      .Field("rotateSpeed", &FlyByCamera::rotateSpeed)
      .Field("counter", &FlyByCamera::counter);
}

}  // namespace truck
