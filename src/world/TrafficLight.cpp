#include "world/TrafficLight.h"

#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "world/RoadNode.h"
#include "world/TrafficController.h"

namespace truck {
namespace {

void Show(const Ref<GameObject>& lamp, bool lit) {
  if (lamp && lamp->activeSelf() != lit) lamp->SetActive(lit);
}

}  // namespace

bool TrafficLight::dark() const {
  return TrafficController::PlayerDistance(transform().position()) > darkDistance &&
         TrafficController::PlayerKnown();
}

void TrafficLight::Update() {
  if (!node) return;
  const bool lit = !dark();
  Show(red, lit && node->signal == Signal::Stop);
  Show(yellow, false);
  Show(green, lit && node->signal == Signal::Go);
}

TRUCK_COMPONENT(TrafficLight) {
  type.Field("node", &TrafficLight::node)
      .Field("red", &TrafficLight::red)
      .Field("yellow", &TrafficLight::yellow)
      .Field("green", &TrafficLight::green)
      .Field("darkDistance", &TrafficLight::darkDistance);
}

}  // namespace truck
