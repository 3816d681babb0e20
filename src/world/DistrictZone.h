#pragma once
// A streaming zone of a city: its district shows while the player's truck is inside the zone and hides
// when the truck has left. The district is made from its template the first time the truck drives in,
// in the zone's own scene (so it ends with the city), and afterwards only shown and hidden. A truck of
// several colliders is inside while any of them is. A template that cannot be loaded leaves the zone
// showing nothing; the loader says why.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Collider;
class GameObject;

class DistrictZone : public Component {
 public:
  Ref<GameObject> district;  // the district object; made on first entry unless content sets it
  std::string templatePath;  // resource path of the district template, e.g. "Districts/City1_North"

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Authoring: adds the name of `district` to `templatePath` (a folder path then names the district).
  void AppendDistrictName();
  // Authoring: places a copy of the template in the scene without keeping it.
  void PlaceTemplateCopy();

  // Whether the district has been made and is showing.
  bool showing() const;

 private:
  GameObject* MakeDistrict() const;

  int playerColliders_ = 0;
};

}  // namespace truck
