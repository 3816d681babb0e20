#pragma once
// The main panel of the menu scene: its buttons (play, daily reward, achievements, settings, rating,
// more games, privacy policy, quit), the privacy-policy question and the quit confirmation, and the
// settings a first launch starts from. Lives on the main panel's root; the panels of other prefabs
// (settings, daily reward, rating, achievements, truck showroom, loading) are wired in by the menu scene.
// RATE US opens the rating panel, which takes the player on to the store page.
#include <string>
#include <vector>

#include "core/Shown.h"
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class MainMenu : public Component {
 public:
  std::string moreGamesURL;      // MORE GAMES opens it when the scene has no games grid
  std::string privacyPolicyURL;  // the privacy policy button opens it
  Ref<GameObject> policyPanel;
  Ref<GameObject> mainPanel;
  Ref<GameObject> showroomPanel;
  Ref<GameObject> dailyRewardPanel;
  Ref<GameObject> ratingPanel;
  Ref<GameObject> settingsPanel;
  Ref<GameObject> achievementsPanel;
  Ref<GameObject> quitPanel;
  Ref<GameObject> backdrop;                    // the 3D scene behind the menu
  std::vector<Ref<GameObject>> tutorialHints;  // shown until the first mission has been started
  Ref<GameObject> loadingPanel;                // carries the SceneLoader into the gameplay scene
  Ref<Text> textToUppercase;

  void Awake() override;
  void Start() override;

  void Play();
  void PlayTutorial();
  void SelectMode(int mode);
  void BackFromModeSelection();
  void OpenDailyReward();
  void OpenAchievements();
  void OpenSettings();
  void CloseSettings();
  void RateUs();
  // The games grid of the first promotion list, or moreGamesURL in a scene without promotions.
  void OpenMoreGames();
  void OpenPrivacyPolicy();
  void AskToQuit();
  void ConfirmQuit();
  void CancelQuit();
  void AcceptPolicy();
  void DeclinePolicy();
  void UppercaseText();
};

// Hides or shows the object it sits on: the close button of a panel that has no controller of its own
// (a prefab's buttons can only reach components inside that prefab).
class MenuPanel : public Component {
 public:
  void Show();
  void Hide();
};

}  // namespace truck
