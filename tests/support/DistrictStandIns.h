#pragma once
// Stand-ins for the player's truck, for tests and benchmarks of the streamed cities: a small kinematic
// body of one collider tagged as the truck, on the layer rays pass through. One standing in a district's
// zone makes that district and keeps it shown, as the truck would.
#include <glm/glm.hpp>
#include <vector>

#include "core/Tags.h"
#include "platform/object/Instantiate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/DistrictZone.h"

namespace truck::testing {

inline constexpr int kStandInLayer = 2;  // the layer default rays pass through

// A stand-in at `at`; the zones notice it from the next physics step.
inline GameObject& StandIn(const glm::vec3& at) {
  GameObject& root = CreateGameObject("Truck stand-in");
  root.AddComponent<Rigidbody>().SetIsKinematic(true);
  GameObject& body = CreateGameObject("Body", &root.transform());
  body.SetTag(std::string(tags::Player));
  body.SetLayer(kStandInLayer);
  body.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  root.transform().SetPosition(at);
  return root;
}

// One stand-in near the top of every district zone, above anything in the streets the truck could meet
// there: every district of the loaded cities is made and shown, the city as a whole.
inline std::vector<GameObject*> StandInEveryDistrict() {
  std::vector<GameObject*> standIns;
  for (DistrictZone* zone : FindObjectsOfType<DistrictZone>()) {
    const auto* box = zone->gameObject().GetComponent<BoxCollider>();
    if (!box) continue;
    const glm::vec3 centre = zone->transform().TransformPoint(box->center());
    const float top = centre.y + 0.5f * box->size().y * zone->transform().lossyScale().y;
    standIns.push_back(&StandIn({centre.x, top - 2, centre.z}));
  }
  return standIns;
}

}  // namespace truck::testing
