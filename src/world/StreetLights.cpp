/*
 * Authoring operations for the cones under the street lamps. PlaceCones comes first, as it creates
 * the children; the others then work on the first child of each light through ForEachCone, which
 * skips empty references and childless lights.
 */
#include "world/StreetLights.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"

namespace truck {
namespace {

// The first child of each light that has one.
template <class Fn>
void ForEachCone(const std::vector<Ref<Transform>>& lights, Fn&& fn) {
  // Only child 0 is handed on, whatever it is; further children of a light stay as they are.
  for (const Ref<Transform>& light : lights)
    if (light && light->childCount() > 0) fn(light->GetChild(0));
}

}  // namespace

void StreetLights::PlaceCones() {
  const GameObject* original = Resources::Current().Load(lightCone);
  if (!original) return;
  for (const Ref<Transform>& light : lights) {
    // An empty light reference or a light outside a scene is skipped, as the copy needs a scene to
    // go into.
    Scene* scene = light ? light->gameObject().scene() : nullptr;
    if (!scene) continue;
    CloneInto(World::Current(), *original, *scene, light.get(), [&](Transform& t) {
      t.gameObject().SetName(kConeName);
      t.SetLocalPosition(conePosition);
      // The quaternion takes w first, so this is the identity: the cone has no turn of its own
      // relative to the light.
      t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    });
  }
}

void StreetLights::MoveCones() {
  ForEachCone(lights, [&](Transform& cone) { cone.SetLocalPosition(conePosition); });
}

void StreetLights::ShapeCones() {
  ForEachCone(lights, [](Transform& cone) {
    // This place is fixed and ignores conePosition; a later MoveCones moves the cone again but
    // keeps its size and tilt.
    cone.SetLocalPosition(kShapedPosition);
    cone.SetLocalScale(kShapedScale);
    cone.SetLocalRotation(glm::angleAxis(glm::radians(kShapedTiltDegrees), glm::vec3(1, 0, 0)));
  });
}

void StreetLights::SwitchCones() {
  // Changing conesOn does nothing by itself; it takes effect when this operation runs.
  ForEachCone(lights, [&](Transform& cone) { cone.gameObject().SetActive(conesOn); });
}

TRUCK_COMPONENT(StreetLights) {
  type.Field("lights", &StreetLights::lights)
      .Field("lightCone", &StreetLights::lightCone)
      .Field("conePosition", &StreetLights::conePosition)
      .Field("conesOn", &StreetLights::conesOn)
      .Op("PlaceCones", &StreetLights::PlaceCones)
      .Op("MoveCones", &StreetLights::MoveCones)
      .Op("ShapeCones", &StreetLights::ShapeCones)
      .Op("SwitchCones", &StreetLights::SwitchCones);
}

}  // namespace truck
