#include "menus/MainMenu.h"

#include "core/ProgressStore.h"
#include "platform/app/Application.h"
#include "platform/engine/Engine.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"

namespace truck {

namespace {

Application& App() {
  return Engine::Current().app();
}

}  // namespace

void MainMenu::Awake() {
  SetShown(env, true);
  // The hints stay until the first mission has been started.
  if (!ProgressStore::TutorialSeen()) {
    SetShown(tutorial1, true);
    SetShown(tutorial2, true);
    SetShown(tutorial3, true);
  }
  App().SetTargetFrameRate(60);
}

void MainMenu::Start() {
  Time::SetTimeScale(1);
  if (!ProgressStore::HasSoundVolume()) ProgressStore::SetSoundVolume(1.0f);
  if (!ProgressStore::HasControls()) ProgressStore::SetControls(0);
  if (!ProgressStore::HasQualityLevel()) ProgressStore::SetQualityLevel(3);
  App().SetTargetFrameRate(300);
  SetShown(policyPanel, !ProgressStore::PrivacyPolicyAccepted());
  AudioSystem::Current().SetMasterVolume(ProgressStore::SoundVolume());
  // The stored level as it is (1..3), one above what the settings screen gives the same choice.
  App().SetQualityLevel(ProgressStore::QualityLevel());
}

void MainMenu::Play() {
  SetShown(mainPanel, false);
  SetShown(vehicleSelectionPanel, true);
  PlayClickSound();
}

void MainMenu::PlayTutorial() {
  SetShown(loadingPanel, true);
}

void MainMenu::SelectMode(int mode) {
  ProgressStore::SetMode(mode);
  SetShown(vehicleSelectionPanel, true);
  PlayClickSound();
}

void MainMenu::BackFromModeSelection() {
  SetShown(mainPanel, true);
  PlayClickSound();
}

void MainMenu::OpenDailyReward() {
  SetShown(dailyRewardPanel, true);
  PlayClickSound();
}

void MainMenu::OpenSettings() {
  SetShown(settingsPanel, true);
  PlayClickSound();
}

void MainMenu::CloseSettings() {
  SetShown(settingsPanel, false);
  PlayClickSound();
}

void MainMenu::RateUs() {
  App().OpenURL("market://details?id=" + App().identifier());
  PlayClickSound();
}

void MainMenu::MoreGame() {
  App().OpenURL(moreGamesURL);
  PlayClickSound();
}

void MainMenu::OpenPrivacyPolicy() {
  App().OpenURL(privacyPolicyURL);
  PlayClickSound();
}

void MainMenu::Quit() {
  SetShown(quitPanel, true);
}

void MainMenu::QuitYes() {
  App().Quit();
}

void MainMenu::QuitNo() {
  SetShown(quitPanel, false);
}

void MainMenu::AcceptPolicy() {
  SetShown(policyPanel, false);
  ProgressStore::AcceptPrivacyPolicy();
}

void MainMenu::DeclinePolicy() {
  App().Quit();
}

void MainMenu::ToUpper() {
  if (targetText) targetText->text = truck::ToUpper(targetText->text);
}

void MenuPanel::Show() {
  gameObject().SetActive(true);
}

void MenuPanel::Hide() {
  gameObject().SetActive(false);
}

TRUCK_COMPONENT(MainMenu) {
  type.Field("moreGamesURL", &MainMenu::moreGamesURL)
      .Field("privacyPolicyURL", &MainMenu::privacyPolicyURL)
      .Field("policyPanel", &MainMenu::policyPanel)
      .Field("mainPanel", &MainMenu::mainPanel)
      .Field("vehicleSelectionPanel", &MainMenu::vehicleSelectionPanel)
      .Field("dailyRewardPanel", &MainMenu::dailyRewardPanel)
      .Field("settingsPanel", &MainMenu::settingsPanel)
      .Field("quitPanel", &MainMenu::quitPanel)
      .Field("env", &MainMenu::env)
      .Field("tutorial1", &MainMenu::tutorial1)
      .Field("tutorial2", &MainMenu::tutorial2)
      .Field("tutorial3", &MainMenu::tutorial3)
      .Field("loadingPanel", &MainMenu::loadingPanel)
      .Field("targetText", &MainMenu::targetText)
      .Op("Play", &MainMenu::Play)
      .Op("PlayTutorial", &MainMenu::PlayTutorial)
      .Op("SelectMode", &MainMenu::SelectMode)
      .Op("BackFromModeSelection", &MainMenu::BackFromModeSelection)
      .Op("OpenDailyReward", &MainMenu::OpenDailyReward)
      .Op("OpenSettings", &MainMenu::OpenSettings)
      .Op("CloseSettings", &MainMenu::CloseSettings)
      .Op("RateUs", &MainMenu::RateUs)
      .Op("MoreGame", &MainMenu::MoreGame)
      .Op("OpenPrivacyPolicy", &MainMenu::OpenPrivacyPolicy)
      .Op("Quit", &MainMenu::Quit)
      .Op("QuitYes", &MainMenu::QuitYes)
      .Op("QuitNo", &MainMenu::QuitNo)
      .Op("AcceptPolicy", &MainMenu::AcceptPolicy)
      .Op("DeclinePolicy", &MainMenu::DeclinePolicy)
      .Op("ToUpper", &MainMenu::ToUpper);
}

TRUCK_COMPONENT(MenuPanel) {
  type.Op("Show", &MenuPanel::Show).Op("Hide", &MenuPanel::Hide);
}

}  // namespace truck
