/*
 * Uses the Image's fill amount as the bar's progress: on each frame Update reads it, prints it and
 * passes a slightly larger value to SetFill, which clamps it and picks the colour.
 */
#include "mission/SelfFillingBar.h"

#include <algorithm>
#include <string>

#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

void SelfFillingBar::Awake() {
  if (!bar) bar = GetComponent<Image>();
}

void SelfFillingBar::OnEnable() {
  if (bar) bar->fillAmount = 0;
}

void SelfFillingBar::Update() {
  if (!bar) return;
  const float fill = bar->fillAmount;
  // Shows the fill from before this frame's step, cut down to a whole number: 0.999 reads 99%.
  if (percentText) percentText->text = std::to_string(static_cast<int>(fill * 100)) + "%";
  SetFill(fill + Time::deltaTime() * 0.25f);
}

void SelfFillingBar::SetFill(float value) {
  if (!bar) return;
  bar->fillAmount = std::clamp(value, 0.0f, 1.0f);
  const float fill = bar->fillAmount;
  if (fill < 0.2f)
    SetColor({1, 0, 0, 1});
  else if (fill < 0.4f)
    SetColor({1, 1, 0, 1});
  else
    SetColor({0, 1, 0, 1});
}

void SelfFillingBar::SetColor(const glm::vec4& color) {
  if (bar) bar->color = color;
}

TRUCK_COMPONENT(SelfFillingBar) {
  type.Field("bar", &SelfFillingBar::bar).Field("percentText", &SelfFillingBar::percentText);
}

}  // namespace truck
