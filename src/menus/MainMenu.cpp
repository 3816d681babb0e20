/*
 * Carries the menu from panel to panel by showing and hiding wired objects, while lasting choices
 * go to the progress store. Awake prepares what is visible, then Start fills in missing settings
 * and applies sound and quality. The button operations after that are independent of each other
 * and mostly switch one panel and play the click. Starting the tutorial only shows the loading
 * panel, which does the rest.
 */
#include "menus/MainMenu.h"

#include "core/ProgressStore.h"
#include "menus/GraphicsQuality.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/object/Registry.h"
#include "platform/time/Clock.h"
#include "promo/PromotionRegistry.h"

namespace truck {

namespace {

Application& App() {
  return Engine::Current().app();
}

}  // namespace

void MainMenu::Awake() {
  SetShown(backdrop, true);
  // Hints are only ever switched on here, so they must start hidden in the scene.
  if (!ProgressStore::TutorialSeen())
    for (const Ref<GameObject>& hint : tutorialHints) SetShown(hint, true);
  App().SetTargetFrameRate(60);
}

void MainMenu::Start() {
  // Brings the clock back to normal speed, whatever scale was set before the menu started.
  Time::SetTimeScale(1);
  // Each default is written only when its key is missing, so a player's volume of 0 survives.
  // These lines must precede the reads below, which rely on the keys being there.
  if (!ProgressStore::HasSoundVolume()) ProgressStore::SetSoundVolume(1.0f);
  if (!ProgressStore::HasControls()) ProgressStore::SetControls(0);
  if (!ProgressStore::HasQualityLevel()) ProgressStore::SetQualityLevel(kHighQuality);
  App().SetTargetFrameRate(300);
  // Set both ways, so a panel left visible in the scene is hidden once the policy is accepted.
  SetShown(policyPanel, !ProgressStore::PrivacyPolicyAccepted());
  AudioSystem::Current().SetMasterVolume(ProgressStore::SoundVolume());
  // The stored default of 3 reaches the renderer as level 2.
  App().SetQualityLevel(RendererQualityLevel(ProgressStore::QualityLevel()));
}

void MainMenu::Play() {
  SetShown(mainPanel, false);
  SetShown(showroomPanel, true);
  PlayClickSound();
}

void MainMenu::PlayTutorial() {
  // No level or mode is chosen here, so whatever the store already holds stays in force.
  SetShown(loadingPanel, true);
}

// The mode is stored before the showroom appears, so code that runs on showing it can read the new
// value. No panel is hidden here.
void MainMenu::SelectMode(int mode) {
  ProgressStore::SetMode(mode);
  SetShown(showroomPanel, true);
  PlayClickSound();
}

// Only shows the main panel; hiding the mode panel is left to others.
void MainMenu::BackFromModeSelection() {
  SetShown(mainPanel, true);
  PlayClickSound();
}

void MainMenu::OpenDailyReward() {
  SetShown(dailyRewardPanel, true);
  PlayClickSound();
}

void MainMenu::OpenAchievements() {
  SetShown(achievementsPanel, true);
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
  SetShown(ratingPanel, true);
  PlayClickSound();
}

void MainMenu::OpenMoreGames() {
  // A registry without a games grid counts the same as no registry: both lead to the address.
  if (PromotionRegistry* promotion = PromotionRegistry::Instance(); promotion && promotion->HasGamesGrid())
    promotion->OpenGamesList(static_cast<int>(PromotionList::First));
  else
    App().OpenURL(moreGamesURL);
  PlayClickSound();
}

void MainMenu::OpenPrivacyPolicy() {
  App().OpenURL(privacyPolicyURL);
  PlayClickSound();
}

// Only raises the question; the application ends in ConfirmQuit, and CancelQuit just takes the
// question away.
void MainMenu::AskToQuit() {
  SetShown(quitPanel, true);
}

void MainMenu::ConfirmQuit() {
  App().Quit();
}

void MainMenu::CancelQuit() {
  SetShown(quitPanel, false);
}

void MainMenu::AcceptPolicy() {
  SetShown(policyPanel, false);
  // Start reads this acceptance, so the question stays hidden the next time the menu starts.
  ProgressStore::AcceptPrivacyPolicy();
}

// Stores nothing before quitting, so the question comes back at the next launch.
void MainMenu::DeclinePolicy() {
  App().Quit();
}

void MainMenu::UppercaseText() {
  // Replaces the text in place, so its former casing is lost.
  if (textToUppercase) textToUppercase->text = ToUpper(textToUppercase->text);
}

// Meant for a caller outside the panel, since the panel's own buttons are hidden along with it.
void MenuPanel::Show() {
  gameObject().SetActive(true);
}

void MenuPanel::Hide() {
  gameObject().SetActive(false);
}

// The strings are registered names separate from the C++ members, so renaming a member leaves the
// registered name as it was.
TRUCK_COMPONENT(MainMenu) {
  type.Field("moreGamesURL", &MainMenu::moreGamesURL)
      .Field("privacyPolicyURL", &MainMenu::privacyPolicyURL)
      .Field("policyPanel", &MainMenu::policyPanel)
      .Field("mainPanel", &MainMenu::mainPanel)
      .Field("showroomPanel", &MainMenu::showroomPanel)
      .Field("dailyRewardPanel", &MainMenu::dailyRewardPanel)
      .Field("ratingPanel", &MainMenu::ratingPanel)
      .Field("settingsPanel", &MainMenu::settingsPanel)
      .Field("achievementsPanel", &MainMenu::achievementsPanel)
      .Field("quitPanel", &MainMenu::quitPanel)
      .Field("backdrop", &MainMenu::backdrop)
      .Field("tutorialHints", &MainMenu::tutorialHints)
      .Field("loadingPanel", &MainMenu::loadingPanel)
      .Field("textToUppercase", &MainMenu::textToUppercase)
      .Op("Play", &MainMenu::Play)
      .Op("PlayTutorial", &MainMenu::PlayTutorial)
      .Op("SelectMode", &MainMenu::SelectMode)
      .Op("BackFromModeSelection", &MainMenu::BackFromModeSelection)
      .Op("OpenDailyReward", &MainMenu::OpenDailyReward)
      .Op("OpenAchievements", &MainMenu::OpenAchievements)
      .Op("OpenSettings", &MainMenu::OpenSettings)
      .Op("CloseSettings", &MainMenu::CloseSettings)
      .Op("RateUs", &MainMenu::RateUs)
      .Op("OpenMoreGames", &MainMenu::OpenMoreGames)
      .Op("OpenPrivacyPolicy", &MainMenu::OpenPrivacyPolicy)
      .Op("AskToQuit", &MainMenu::AskToQuit)
      .Op("ConfirmQuit", &MainMenu::ConfirmQuit)
      .Op("CancelQuit", &MainMenu::CancelQuit)
      .Op("AcceptPolicy", &MainMenu::AcceptPolicy)
      .Op("DeclinePolicy", &MainMenu::DeclinePolicy)
      .Op("UppercaseText", &MainMenu::UppercaseText);
}

TRUCK_COMPONENT(MenuPanel) {
  type.Op("Show", &MenuPanel::Show).Op("Hide", &MenuPanel::Hide);
}

}  // namespace truck
