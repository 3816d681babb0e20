// Checkpoints: passing one hides its zone, shows the next, shows its message where it has one and
// plays the checkpoint sound. The route's markers scroll their texture all mission long.
#include "mission/Checkpoint.h"

#include "core/Shown.h"
#include "core/SoundPlayer.h"
#include "mission/MissionController.h"
#include "mission/TruckController.h"
#include "platform/object/Registry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Clock.h"

namespace truck {

// A checkpoint zone without its data is only hidden.
void TruckController::EnterCheckpoint(GameObject& zone) {
  zone.SetActive(false);
  const auto* checkpoint = zone.GetComponent<Checkpoint>();
  if (!checkpoint) return;
  SetShown(checkpoint->nextCheckpoint, true);
  MissionController* mission = Mission();
  if (checkpoint->showMessage && mission) mission->ShowMessage(checkpoint->message);
  if (SoundPlayer::instance) SoundPlayer::instance->PlayOneShotClip(SoundPlayer::instance->checkpointClip);
}

void MissionController::GatherCheckpointMarkers() {
  markerRenderers_.clear();
  for (const auto& r : scrollingMarkers)
    if (r) markerRenderers_.push_back(r);
  if (!level) return;
  for (const auto& point : level->checkpoints)
    if (point)
      for (MeshRenderer* r : point->GetComponentsInChildren<MeshRenderer>(true))
        markerRenderers_.push_back(r);
}

void MissionController::ScrollCheckpoints() {
  markerScroll.y += 0.5f * Time::deltaTime();
  for (const auto& r : markerRenderers_)
    if (r) r->textureOffset = markerScroll;
}

TRUCK_COMPONENT(Checkpoint) {
  type.Field("nextCheckpoint", &Checkpoint::nextCheckpoint)
      .Field("showMessage", &Checkpoint::showMessage)
      .Field("message", &Checkpoint::message);
}

}  // namespace truck
