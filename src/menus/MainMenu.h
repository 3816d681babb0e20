#pragma once
// The main panel of the menu scene: its buttons (play, daily reward, settings, rating, more games,
// privacy policy, quit), the privacy-policy question and the quit confirmation, and the settings a
// first launch starts from. Lives on the main panel's root; the panels of other prefabs (settings,
// daily reward, truck selection, loading) are wired in by the menu scene.
#include <string>

#include "core/Shown.h"
#include "platform/object/Component.h"
#include "platform/ui/Widgets.h"

namespace truck {

class MainMenu : public Component {
 public:
  std::string moreGamesURL;      // MORE GAMES opens it
  std::string privacyPolicyURL;  // the privacy policy button opens it
  Ref<GameObject> policyPanel;
  Ref<GameObject> mainPanel;
  Ref<GameObject> vehicleSelectionPanel;
  Ref<GameObject> dailyRewardPanel;
  Ref<GameObject> settingsPanel;
  Ref<GameObject> quitPanel;
  Ref<GameObject> env;  // the 3D backdrop of the menu
  Ref<GameObject> tutorial1;
  Ref<GameObject> tutorial2;
  Ref<GameObject> tutorial3;
  Ref<GameObject> loadingPanel;  // carries the SceneLoader into the gameplay scene
  Ref<Text> targetText;

  void Awake() override;
  void Start() override;

  void Play();
  void PlayTutorial();
  void SelectMode(int mode);
  void BackFromModeSelection();
  void OpenDailyReward();
  void OpenSettings();
  void CloseSettings();
  void RateUs();
  void MoreGame();
  void OpenPrivacyPolicy();
  void Quit();
  void QuitYes();
  void QuitNo();
  void AcceptPolicy();
  void DeclinePolicy();
  void ToUpper();
};

// Hides or shows the object it sits on: the close button of a panel that has no controller of its own
// (a prefab's buttons can only reach components inside that prefab).
class MenuPanel : public Component {
 public:
  void Show();
  void Hide();
};

}  // namespace truck
