#pragma once
// One truck of the showroom: the model standing in the menu scene, its price, its three ratings and the
// yaw the orbit camera turns to when it is shown.
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"

namespace truck {

struct ShowroomTruck {
  Ref<GameObject> truck;  // the model; may be missing
  int price = 0;          // coins
  float speed = 0;        // ratings, 0 to 1
  float brake = 0;
  float handling = 0;
  float orbitYaw = 0;  // degrees

  static void Reflect(RecordBuilder<ShowroomTruck>& r) {
    r.Field("truck", &ShowroomTruck::truck)
        .Field("price", &ShowroomTruck::price)
        .Field("speed", &ShowroomTruck::speed)
        .Field("brake", &ShowroomTruck::brake)
        .Field("handling", &ShowroomTruck::handling)
        .Field("orbitYaw", &ShowroomTruck::orbitYaw);
  }
};

}  // namespace truck
