// How a mission ends: completion with its payout, unlock and counting result screen; failure with its
// reasons; the delayed failures; the rewarded-video offers; pause, resume and the ways out.
#include <string>

#include "analytics/GameAnalyticsController.h"
#include "core/ProgressStore.h"
#include "core/SoundManager.h"
#include "core/StaticObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfo.h"
#include "core/SceneLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clock.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace truck {

using namespace mission;

namespace {

// The last level index a skip or the unlock arithmetic still moves past.
constexpr int kLastUnlockByCompletion = 28;
// A skip at level 18 still moves on to 19; from 19 upwards RewardUser neither unlocks nor
// advances.
constexpr int kLastUnlockBySkip = 18;
constexpr int kResetSpacingSeconds = 3;

// Levels in which Resume leaves the truck hidden once Entered is set.
bool CutSceneHoldsVehicle(int level) {
  return level == 10 || level == 15 || level == 19;
}

// Until the ad orchestration exists, a video request shows nothing and so pays nothing.
void RequestRewardedVideo() {}

// Gives null both for an empty reference and for an object without a body, so callers need a
// single check.
Rigidbody* BodyOf(const Ref<GameObject>& object) {
  return object ? object->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace

// Shares isGameOver with MissionFail: whichever runs first decides the mission, and the other
// returns at once. The reward is paid here, before the sequence starts, because CompletionSequence
// later counts up to the new balance and books the earnings from it.
void GameManager::MissionComplete() {
  if (isGameOver) return;
  isGameOver = true;
  const int reward = levelInfo ? levelInfo->levelReward : 0;
  SetCoinBalance(CoinBalance() + reward);
  CalculateGameTime();
  timerHandle.Stop();

  const int unlocked = ProgressStore::LevelsUnlocked();
  // Only finishing the newest unlocked level opens another. With 5 unlocked, completing level 5
  // stores 6, while replaying level 3 leaves the 5 alone.
  if (unlocked <= kLastUnlockByCompletion && currentLevel >= unlocked)
    ProgressStore::SetLevelsUnlocked(unlocked + 1);
  else if (unlocked == 14)
    ProgressStore::OfferAchievement(6);

  if (chaseCamera) chaseCamera->SetFollowing(false);
  SetShown(confettiObj, true);
  StartSequence(CompletionSequence());
  SendGameAnalyticsEvent(static_cast<int>(GameProgressionStatus::Complete));
}

// The HUD goes after one second, the parking bar after two, and the result panel appears after
// four, when the truck is hidden. The two counters run one after the other because each CountUp is
// awaited, and the earnings are booked only when both have finished.
Sequence GameManager::CompletionSequence() {
  co_await StaticObjects::waitOneSecond;
  SetShown(gameplayPanel, false);
  co_await StaticObjects::waitOneSecond;
  if (parkingFillBar) parkingFillBar->gameObject().SetActive(false);
  co_await StaticObjects::waitOneSecond;
  co_await StaticObjects::waitOneSecond;
  SetShown(missionCompletePanel, true);
  SetShown(vehicleObj, false);
  levelReward = levelInfo ? levelInfo->levelReward : 0;
  co_await StartSequence(CountUp(levelCompleteRewardText, levelReward));
  co_await StartSequence(CountUp(coinsTextGameComplete, CoinBalance()));
  AddGameEarnings();
}

Sequence GameManager::CountUp(Ref<Text> text, std::int32_t target) {
  // At most 50 steps; a total that does not divide evenly jumps to its exact value at the end.
  const std::int32_t steps = target >= 50 ? 50 : target;
  // For 1234 the increment is 24, so fifty steps reach 1200 and the last assignment shows 1234.
  // For 30 there are thirty steps of one. Zero or a negative target skips the loop and is written
  // directly.
  const std::int32_t increment = target >= 50 ? target / 50 : 1;
  SoundManager* sound = SoundManager::instance.get();
  if (sound) sound->PlayOneShotClip(sound->coinsCounting);
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < steps; ++i) {
    shown += increment;
    if (text) text->text = std::to_string(shown);
    co_await StaticObjects::wait_02Seconds;
  }
  if (text) text->text = std::to_string(target);
  // The manager is looked up again because the waits above let other code run, and the earlier
  // pointer may no longer be valid.
  if ((sound = SoundManager::instance.get())) sound->StopOneShotClip();
}

// Earnings are the balance now minus startCoins, so any reward must already be paid when this
// runs. Once achievement 5 is claimed, nothing more is added. The offer starts at a total of
// 50000.
void GameManager::AddGameEarnings() {
  if (ProgressStore::AchievementClaimed(5)) return;
  ProgressStore::AddGameEarnings(CoinBalance() - startCoins);
  if (ProgressStore::GameEarnings() > 49999) ProgressStore::OfferAchievement(5);
}

// Reason 0 reads "Level Failed" and any other value "Time's Up". No reward is paid, but coins
// gained since startCoins still count as earnings.
void GameManager::MissionFail(int reason) {
  if (isGameOver) return;
  CalculateGameTime();
  if (coinsTextGameover) coinsTextGameover->text = std::to_string(CoinBalance());
  isGameOver = true;
  SetShown(gameplayPanel, false);
  timerHandle.Stop();
  if (failReasonText) failReasonText->text = reason != 0 ? "Time's Up" : "Level Failed";
  StartSequence(FailSequence());
  AddGameEarnings();
  SendGameAnalyticsEvent(static_cast<int>(GameProgressionStatus::Fail));
}

// The caption set by WaterEnter or CopKilled is removed just before the fail panel opens, so the
// two are not shown together.
Sequence GameManager::FailSequence() {
  co_await StaticObjects::waitOneSecond;
  if (failText) failText->gameObject().SetActive(false);
  SetShown(missionFailPanel, true);
  SetShown(vehicleObj, false);
}

void GameManager::WaterEnter() {
  // Once the mission is over a caption would only sit over the result screen.
  if (isGameOver) return;
  if (failText) {
    failText->text = "You Can't Drive a Truck in Water";
    failText->gameObject().SetActive(true);
  }
  SetShown(gameplayPanel, false);
  // isGameOver stays false until the delay has run out. If the mission is completed in the
  // meantime, the late MissionFail returns without effect.
  StartSequence(DelayedFail(static_cast<int>(MissionFailReason::LevelFailed)));
}

void GameManager::CopKilled() {
  if (isGameOver) return;
  if (failText) {
    failText->text = "You Killed a Cop";
    failText->gameObject().SetActive(true);
  }
  SetShown(gameplayPanel, false);
  StartSequence(DelayedFail(static_cast<int>(MissionFailReason::LevelFailed)));
}

// The camera stops following at once, while the caption stays readable for four seconds.
// FailSequence adds one more, so the fail panel opens about five seconds after the event.
Sequence GameManager::DelayedFail(int reason) {
  if (chaseCamera) chaseCamera->SetFollowing(false);
  for (int i = 0; i < 4; ++i) co_await StaticObjects::waitOneSecond;
  MissionFail(reason);
}

// Pays out the offer last stored in currentReward, so one of the WatchVideo methods has to run
// first. Any other value pays nothing.
void GameManager::RewardUser() {
  const int reward = levelInfo ? levelInfo->levelReward : 0;
  switch (static_cast<RewardOffer>(currentReward)) {
    // With a level reward of 500, MissionComplete has paid 500; this adds 1000 and the reward text
    // shows 1500.
    case RewardOffer::TripleCoins:
      // The mission already paid the reward once.
      SetCoinBalance(CoinBalance() + 2 * reward);
      if (levelCompleteRewardText) levelCompleteRewardText->text = std::to_string(3 * reward);
      if (coinsTextGameComplete) coinsTextGameComplete->text = std::to_string(CoinBalance());
      // Disabling the button keeps the player from pressing it for a second payout.
      if (tripleRewardButton) tripleRewardButton->interactable = false;
      break;
    case RewardOffer::SkipLevel: {
      const int unlocked = ProgressStore::LevelsUnlocked();
      // The unlock test must come before currentLevel is raised. With 5 unlocked on level 5 it
      // stores 6, and the player then moves to level 6.
      if (unlocked <= kLastUnlockBySkip && currentLevel >= unlocked)
        ProgressStore::SetLevelsUnlocked(unlocked + 1);
      if (currentLevel <= kLastUnlockBySkip) {
        ++currentLevel;
        ProgressStore::SetCurrentLevel(currentLevel);
      }
      LeaveTo("GamePlay");
      break;
    }
    default:
      break;
  }
}

void GameManager::WatchVideoFor3xCoins() {
  currentReward = static_cast<int>(RewardOffer::TripleCoins);
  RequestRewardedVideo();
}

void GameManager::WatchVideoForSkipLevel() {
  currentReward = static_cast<int>(RewardOffer::SkipLevel);
  RequestRewardedVideo();
}

void GameManager::SendGameAnalyticsEvent(int status) {
  GameAnalyticsController::SendProgression(status, currentLevel);
}

void GameManager::Pause() {
  Time::SetTimeScale(0);
  SetShown(pausePanel, true);
  SetShown(gameplayPanel, false);
  // The velocity is read before the truck is hidden; Resume writes it back, so the truck carries
  // on at the speed it had.
  if (Rigidbody* body = BodyOf(vehicleObj)) velocity = body->velocity();
  SetShown(vehicleObj, false);
  PlayClickSound();
}

void GameManager::Resume() {
  Time::SetTimeScale(1);
  SetShown(pausePanel, false);
  SetShown(gameplayPanel, true);
  PlayClickSound();
  // Once the cut scene of these levels has begun, it owns the truck.
  if (CutSceneHoldsVehicle(currentLevel) && Entered) return;
  // The truck is shown first and then given the velocity saved by Pause.
  SetShown(vehicleObj, true);
  if (Rigidbody* body = BodyOf(vehicleObj)) body->SetVelocity(velocity);
}

// Pause leaves the time scale at 0, so it is set back to 1 before leaving; otherwise the halt
// would carry over into the next scene.
void GameManager::Home() {
  Time::SetTimeScale(1);
  LeaveTo("MainMenu");
  PlayClickSound();
}

void GameManager::Restart() {
  Time::SetTimeScale(1);
  LeaveTo("GamePlay");
  PlayClickSound();
}

void GameManager::Next() {
  if ((currentLevel == 0 || currentLevel == 29) && ProgressStore::LevelsUnlocked() <= 1) {
    LeaveTo("MainMenu");
    return;
  }
  Time::SetTimeScale(1);
  // The size is cast to a signed type before subtracting, so an empty list gives -1 and leads to
  // the menu instead of wrapping to a huge number. With 30 entries, level 28 moves on to 29 and
  // level 29 returns to the menu.
  if (currentLevel < static_cast<std::int32_t>(levelsString.size()) - 1) {
    ++currentLevel;
    ProgressStore::SetCurrentLevel(currentLevel);
    LeaveTo("GamePlay");
  } else {
    LeaveTo("MainMenu");
  }
  PlayClickSound();
}

// Calls within three seconds of the last accepted one are ignored: after a reset at 10.0 the next
// works from 13.0. The wait is started even if there is no vehicle.
void GameManager::ResetCar() {
  const double now = Time::time();
  if (now < resetTime) return;
  resetTime = static_cast<float>(now + kResetSpacingSeconds);
  if (!vehicleObj) return;
  if (auto* vehicle = vehicleObj->GetComponent<VehicleController>()) vehicle->ResetRotation();
  // Clearing the velocity stops the righted truck from carrying on with its old motion.
  if (Rigidbody* body = BodyOf(vehicleObj)) body->SetVelocity(glm::vec3(0.0f));
}

void GameManager::LeaveTo(const std::string& sceneName) {
  SceneLoader* loader = loadingPanel ? loadingPanel->GetComponentInChildren<SceneLoader>(true) : nullptr;
  if (loader) {
    // The name is stored before the panel is activated, so anything that starts on activation
    // already finds its destination.
    loader->sceneName = sceneName;
    loadingPanel->SetActive(true);
    return;
  }
  // A scene without its loading panel still has to let the player out.
  SceneManager::Current().LoadSceneAsync(sceneName, LoadSceneMode::Single);
}

}  // namespace truck
