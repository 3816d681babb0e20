/*
 * Counts the player's colliders inside a trigger and shows or hides a district as that count
 * leaves zero or returns to it. An entry that finds no district has MakeDistrict load and clone
 * the template; the result is kept and from then on only switched.
 */
#include "world/DistrictZone.h"

#include "core/Tags.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Registry.h"
#include "platform/object/Resources.h"
#include "platform/physics/Collider.h"

namespace truck {

// Returns nullptr when the template does not load, which leaves `district` empty, so the next time
// the player drives in the load is tried again.
GameObject* DistrictZone::MakeDistrict() const {
  const GameObject* original = Resources::Current().Load(templatePath);
  if (!original) return nullptr;
  Scene* scene = gameObject().scene();
  if (!scene) return Instantiate(*original);
  return CloneInto(World::Current(), *original, *scene, nullptr, [](Transform&) {});
}

void DistrictZone::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(tags::Player)) return;
  if (++playerColliders_ > 1) return;
  if (district) {
    district->SetActive(true);
    return;
  }
  district = MakeDistrict();
}

void DistrictZone::OnTriggerExit(Collider& other) {
  // The zero check keeps an exit without a counted entry from driving the count negative.
  if (!other.gameObject().CompareTag(tags::Player) || playerColliders_ == 0) return;
  if (--playerColliders_ > 0) return;
  if (district) district->SetActive(false);
}

bool DistrictZone::showing() const {
  return district && district->activeSelf();
}

void DistrictZone::AppendDistrictName() {
  if (district) templatePath += district->name();
}

void DistrictZone::PlaceTemplateCopy() {
  MakeDistrict();
}

TRUCK_COMPONENT(DistrictZone) {
  type.Field("district", &DistrictZone::district)
      .Field("templatePath", &DistrictZone::templatePath)
      .Op("AppendDistrictName", &DistrictZone::AppendDistrictName)
      .Op("PlaceTemplateCopy", &DistrictZone::PlaceTemplateCopy);
}

}  // namespace truck
