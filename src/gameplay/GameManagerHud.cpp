// The environment's ready signal and the self-filling health bar.
#include <algorithm>

#include "gameplay/GameManager.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"

namespace truck {

// The flag is raised before ObjectsToInstanciate is called, so whatever that call starts already
// sees the environment as loaded. Without a controller nothing happens.
void EnviormentLoading::Awake() {
  if (GameManager* gm = GameManager::instance.get()) {
    gm->IsEnviormentLoaded = true;
    gm->ObjectsToInstanciate();
  }
}

void healthBarHandler::Awake() {
  if (!HealthBarImage) HealthBarImage = GetComponent<Image>();
}

void healthBarHandler::OnEnable() {
  if (HealthBarImage) HealthBarImage->fillAmount = 0;
}

// The label is written before the bar advances, so it shows the previous step's fill, cut to a
// whole number: 0.456 reads "45%". At a quarter per second an empty bar fills in four seconds.
void healthBarHandler::Update() {
  if (!HealthBarImage) return;
  const float fill = HealthBarImage->fillAmount;
  if (PercentageText) PercentageText->text = std::to_string(static_cast<int>(fill * 100)) + "%";
  Health = std::min(Health, maxHealth);
  SetHealthBarValue(fill + Time::deltaTime() * 0.25f);
}

// The colour follows the clamped fill; exactly 0.2 is already yellow and exactly 0.4 already
// green.
void healthBarHandler::SetHealthBarValue(float value) {
  if (!HealthBarImage) return;
  HealthBarImage->fillAmount = std::clamp(value, 0.0f, 1.0f);
  const float fill = HealthBarImage->fillAmount;
  if (fill < 0.2f)
    SetHealthBarColor({1, 0, 0, 1});
  else if (fill < 0.4f)
    SetHealthBarColor({1, 1, 0, 1});
  else
    SetHealthBarColor({0, 1, 0, 1});
}

void healthBarHandler::SetHealthBarColor(const glm::vec4& color) {
  if (HealthBarImage) HealthBarImage->color = color;
}

}  // namespace truck
