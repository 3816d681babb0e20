#include "platform/render/Light.h"

#include "platform/object/Registry.h"
#include "platform/render/RenderSystem.h"

namespace truck {

// The renderer's lists tolerate repeated adds and removes, so components need not track membership
// (a renderer made after the scene has already enlisted them itself).
void Light::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(*this);
}
void Light::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(*this);
}
void Light::OnDestroy() {
  OnDisable();
}

void RenderSettings::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(*this);
}
void RenderSettings::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(*this);
}
void RenderSettings::OnDestroy() {
  OnDisable();
}

TRUCK_COMPONENT(Light) {
  type.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("shadows", &Light::shadows);
}

TRUCK_COMPONENT(RenderSettings) {
  type.Field("ambientColor", &RenderSettings::ambientColor)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace truck
