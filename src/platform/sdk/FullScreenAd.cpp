/*
 * Runs one full-screen ad from the copied overlay to the callback that says it is closed. Show
 * opens the video if there is one, wires the overlay in Build and only then lets Present stop the
 * clock and mute the sound, so a failed start leaves the game as it was. Advance has to be called
 * with each frame's time; it moves time_, on which the video frame, the progress events,
 * completion and the widgets depend. Close puts back what Present saved, and from then on Advance,
 * Close and Click do nothing.
 */
#include "platform/sdk/FullScreenAd.h"

#include <cmath>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/media/VideoPlayer.h"
#include "platform/net/HttpClient.h"
#include "platform/object/Instantiate.h"
#include "platform/sdk/RoundedPicture.h"
#include "platform/ui/Widgets.h"

namespace truck {
namespace {

// VAST's error code for a media file that cannot be displayed.
constexpr int kCannotDisplayMedia = 405;

// The progress events fired as playback passes a fraction of the ad, in order.
struct Milestone {
  const char* event;
  double fraction;
};
// Has to stay in ascending order: Advance walks it with one index and stops at the first fraction
// not yet reached.
constexpr Milestone kMilestones[] = {{"firstQuartile", 0.25}, {"midpoint", 0.5}, {"thirdQuartile", 0.75}};

// Null when the path is absent, which lets Build skip the optional parts of the overlay.
GameObject* Child(GameObject& root, std::string_view path) {
  Transform* found = root.transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

// The buttons and the countdown read as rounded shapes; a picture set in the prefab wins.
void Round(GameObject* object, int width, int height, int radius) {
  if (!object) return;
  if (auto* image = object->GetComponent<Image>(); image && !image->picture)
    image->picture = RoundedPicture(width, height, radius);
}

void ShowText(GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* label = object->GetComponent<Text>()) label->text = text;
  object->SetActive(!text.empty());
}

// Rounds up and stops at 1, so the countdown never shows 0: 4.2 s left reads 5 and 0.3 s reads 1.
// The 1e-9 absorbs rounding error, which could otherwise turn an exact 5 into 6.
int WholeSecondsLeft(double until, double now) {
  return std::max(1, static_cast<int>(std::ceil(until - now - 1e-9)));
}

}  // namespace

struct FullScreenAd::Token {};

// A negative duration counts as 0. Show may still replace it with the video's own length.
FullScreenAd::FullScreenAd(Token, Engine& engine, AdFormat format, AdCreative creative, Events events)
    : engine_(engine),
      format_(format),
      creative_(std::move(creative)),
      events_(std::move(events)),
      tracking_(engine.System<HttpClient>()),
      duration_(std::max(creative_.duration, 0.0)) {}

// Also runs when Show gives up after the overlay was copied. After Close overlay_ is empty, so the
// overlay is not destroyed a second time.
FullScreenAd::~FullScreenAd() {
  *alive_ = false;
  if (GameObject* overlay = overlay_.get()) overlay->world().Destroy(*overlay);
}

std::unique_ptr<FullScreenAd> FullScreenAd::Show(Engine& engine, const std::string& overlayPrefab,
                                                 AdFormat format, AdCreative creative, Events events,
                                                 std::string& error) {
  auto ad = std::make_unique<FullScreenAd>(Token{}, engine, format, std::move(creative), std::move(events));
  if (ad->creative_.video) {
    std::string why;
    ad->video_ = VideoPlayer::Open(ad->creative_.video, why);
    if (!ad->video_) {
      ad->tracking_.Fire(ad->creative_.errorUrls, kCannotDisplayMedia);
      error = "the video does not play: " + why;
      return nullptr;
    }
    // The length read from the video wins over the one the creative states, which stays only when
    // the video reports none.
    if (ad->video_->info().duration > 0) ad->duration_ = ad->video_->info().duration;
  }
  if (!ad->Build(overlayPrefab, error)) return nullptr;
  ad->Present();
  return ad;
}

bool FullScreenAd::Build(const std::string& overlayPrefab, std::string& error) {
  const GameObject* original = engine_.resources().Load(overlayPrefab);
  if (!original) {
    error = "no overlay prefab '" + overlayPrefab + "'";
    return false;
  }
  World& world = engine_.world();
  GameObject& overlay = *CloneInto(world, *original, world.persistentScene(), nullptr);
  // Stored before the checks that can fail, because the destructor finds the copy through it.
  overlay_ = overlay;
  overlay.SetActive(true);

  GameObject* close = Child(overlay, "Canvas/Close");
  auto* closeButton = close ? close->GetComponent<Button>() : nullptr;
  if (!closeButton) {
    error = "the overlay prefab '" + overlayPrefab + "' has no Canvas/Close button";
    return false;  // the destructor takes the copy away
  }
  // The buttons belong to the overlay and not to this object, so their listeners check the flag
  // before they use this.
  const std::weak_ptr<bool> alive = alive_;
  closeButton->clicked.Add([this, alive] {
    if (const auto token = alive.lock(); token && *token) Close();
  });
  close_ = *close;
  Round(close, 128, 128, 64);

  if (auto* backdrop = Child(overlay, "Canvas/Backdrop"))
    if (auto* image = backdrop->GetComponent<Image>()) image->color = creative_.background;

  if (GameObject* picture = Child(overlay, "Canvas/Creative")) {
    if (auto* image = picture->GetComponent<Image>()) {
      creativeImage_ = *image;
      image->picture = creative_.picture;  // a video's poster until its first frame
      image->preserveAspect = true;
      // A video without a poster keeps the object active, so its first frame has somewhere to
      // appear.
      picture->SetActive(image->picture != nullptr || video_ != nullptr);
    }
  }
  // An empty string hides the label, which is how both texts are kept off a video.
  ShowText(Child(overlay, "Canvas/Title"), video_ ? std::string() : creative_.title);
  ShowText(Child(overlay, "Canvas/Message"), video_ ? std::string() : creative_.message);

  if (GameObject* countdown = Child(overlay, "Canvas/Countdown")) {
    countdown_ = *countdown;
    if (auto* text = countdown->GetComponent<Text>()) countdownText_ = *text;
    Round(countdown, 440, 112, 56);
  }

  if (GameObject* action = Child(overlay, "Canvas/Action")) {
    auto* button = action->GetComponent<Button>();
    // Without a call to action the button is hidden and gets no listener, even if the creative has
    // a click address.
    if (button && !creative_.callToAction.empty()) {
      if (GameObject* label = Child(*action, "Label"))
        if (auto* text = label->GetComponent<Text>()) text->text = creative_.callToAction;
      button->clicked.Add([this, alive] {
        if (const auto token = alive.lock(); token && *token) Click();
      });
      Round(action, 600, 160, 32);
    } else {
      action->SetActive(false);
    }
  }
  return true;
}

void FullScreenAd::Present() {
  Clock& clock = engine_.clock();
  // Both old values are read before they are changed, as Restore needs them. With the scale at 0,
  // only unscaled time can move the ad on.
  timeScaleBefore_ = clock.timeScale();
  clock.SetTimeScale(0);
  AudioSystem& audio = engine_.System<AudioSystem>();
  mutedBefore_ = audio.muted();
  audio.SetMuted(true);

  tracking_.Fire(creative_.impressionUrls);
  FireProgress("start");
  if (video_ && creativeImage_)
    if (PicturePtr frame = video_->FrameAt(0)) creativeImage_->picture = std::move(frame);
  UpdateWidgets();
}

void FullScreenAd::Advance(double unscaledDelta) {
  if (closed_) return;
  time_ += std::max(unscaledDelta, 0.0);
  if (video_ && creativeImage_)
    if (PicturePtr frame = video_->FrameAt(time_)) creativeImage_->picture = std::move(frame);

  // A video may finish before its stated length, and a duration of 0 ends at the first call.
  // Either way progress becomes 1.0, so the quartiles still left are fired before "complete".
  const bool ended = time_ >= duration_ || (video_ && video_->finished());
  const double progress = ended ? 1.0 : (duration_ > 0 ? time_ / duration_ : 1.0);
  // Loops because one long frame can pass several marks: in a 10 s ad, going from 2 s to 6 s fires
  // firstQuartile and midpoint in the same call.
  while (quartilesFired_ < static_cast<int>(std::size(kMilestones)) &&
         progress >= kMilestones[quartilesFired_].fraction)
    FireProgress(kMilestones[quartilesFired_++].event);
  if (ended && !completed_) {
    // Set before the callback, so closable() and Close already see a finished ad from inside it.
    completed_ = true;
    FireProgress("complete");
    if (events_.completed) events_.completed();
  }
  UpdateWidgets();
}

// An interstitial with a skip offset of 5 is not closable at 4.9 s and is at 5. Without an offset
// it has to complete first.
bool FullScreenAd::closable() const {
  if (format_ == AdFormat::Rewarded || completed_) return true;
  return creative_.skipOffset && time_ >= *creative_.skipOffset;
}

void FullScreenAd::UpdateWidgets() {
  if (GameObject* close = close_.get()) close->SetActive(closable());
  GameObject* countdown = countdown_.get();
  if (!countdown) return;
  std::string text;
  if (format_ == AdFormat::Rewarded) {
    if (!completed_) text = "REWARD IN " + std::to_string(WholeSecondsLeft(duration_, time_));
  } else if (!closable()) {
    // An offset at or past the end is ignored in the text, because the end comes first: offset 30
    // on a 15 s ad starts at "CLOSE IN 15".
    const bool skips = creative_.skipOffset && *creative_.skipOffset < duration_;
    text = skips ? "SKIP IN " + std::to_string(WholeSecondsLeft(*creative_.skipOffset, time_))
                 : "CLOSE IN " + std::to_string(WholeSecondsLeft(duration_, time_));
  }
  if (Text* label = countdownText_.get()) label->text = text;
  countdown->SetActive(!text.empty());
}

void FullScreenAd::Close() {
  if (closed_) return;
  // Set first, so a call to Close or Click from a callback returns at once.
  closed_ = true;
  if (!completed_) FireProgress("skip");
  FireProgress("close");
  Restore();
  if (GameObject* overlay = overlay_.get()) {
    overlay->SetActive(false);
    overlay->world().Destroy(*overlay);
  }
  overlay_.Reset();
  // Comes last, so the game has its time scale and sound back when it hears of the closing.
  if (events_.closed) events_.closed();
}

// Leaves the ad up. Without a click address nothing is opened, but the event and the callback
// still go out.
void FullScreenAd::Click() {
  if (closed_) return;
  if (!creative_.clickUrl.empty()) engine_.app().OpenURL(creative_.clickUrl);
  FireProgress("click");
  if (events_.clicked) events_.clicked();
}

void FullScreenAd::FireProgress(const char* event) {
  if (const auto it = creative_.trackingUrls.find(event); it != creative_.trackingUrls.end())
    tracking_.Fire(it->second);
}

// Uses the saved values rather than 1 and unmuted, so a game that was paused or muted before the
// ad stays that way.
void FullScreenAd::Restore() {
  engine_.clock().SetTimeScale(timeScaleBefore_);
  engine_.System<AudioSystem>().SetMuted(mutedBefore_);
}

}  // namespace truck
