#pragma once
// One full-screen ad on screen: the overlay prefab copied to the top level of the scene kept across
// scene loads, filled with the creative (its picture, or the frames of its video as it plays), a
// countdown, a close button and a call-to-action button.
//
// While it is up the game stands still (time scale 0) and is silent (AudioSystem muted); closing it puts
// both back as they were. Playback counts in unscaled time. A rewarded ad counts down to its reward and
// can be closed at any time (closing early forfeits the reward); an interstitial offers its close button
// after its skip offset, or at its end when it has none. Texts (title, message) show over pictures, never
// over a video, and only when they are not empty.
//
// The creative's addresses are fired as the viewer goes: impressions and "start" when shown, the
// quartiles and "complete" as playback passes them, "click", and "skip" (closed before the end) then
// "close" when closed.
//
// Overlay children, by path from the overlay object: Canvas/Backdrop, Canvas/Creative (Image),
// Canvas/Title, Canvas/Message, Canvas/Countdown (Text), Canvas/Close (Button), Canvas/Action (Button
// with a Label Text). Only Canvas/Close is required. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/object/Ref.h"
#include "platform/sdk/AdCreative.h"
#include "platform/sdk/AdTracking.h"

namespace truck {

class Engine;
class GameObject;
class Image;
class Text;
class VideoPlayer;

class FullScreenAd {
  struct Token;

 public:
  // Run on the main thread, each at most once.
  struct Events {
    std::function<void()> clicked;    // the action button (every click)
    std::function<void()> completed;  // watched to the end
    std::function<void()> closed;     // closed by the viewer; the game runs again
  };

  // Puts the ad on screen. nullptr, with the reason in `error`, when it cannot be shown: the overlay
  // prefab is missing or broken, or a video creative does not open (its error addresses hear 405).
  static std::unique_ptr<FullScreenAd> Show(Engine& engine, const std::string& overlayPrefab, AdFormat format,
                                            AdCreative creative, Events events, std::string& error);
  // For Show only, which alone can make a Token: an ad exists once it is on screen.
  FullScreenAd(Token, Engine& engine, AdFormat format, AdCreative creative, Events events);
  // Taking an ad away that is still up (the SDK shutting down with the engine) removes the overlay but
  // leaves the time scale and the sound alone: the game is going too.
  ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  // One frame of viewing: playback time, countdown, video frame, progress addresses, the end.
  void Advance(double unscaledDelta);
  // What the close button does; nothing once closed.
  void Close();
  // What the action button does: opens the click address, fires "click", tells `clicked`.
  void Click();

  bool closed() const { return closed_; }
  bool completed() const { return completed_; }
  bool closable() const;
  double playbackTime() const { return time_; }
  double duration() const { return duration_; }
  const AdCreative& creative() const { return creative_; }
  GameObject* overlay() const { return overlay_.get(); }

 private:
  bool Build(const std::string& overlayPrefab, std::string& error);
  void Present();
  void FireProgress(const char* event);
  void UpdateWidgets();
  void Restore();

  Engine& engine_;
  AdFormat format_;
  AdCreative creative_;
  Events events_;
  AdTracking tracking_;
  std::unique_ptr<VideoPlayer> video_;

  Ref<GameObject> overlay_;
  Ref<Image> creativeImage_;
  Ref<GameObject> countdown_, close_;
  Ref<Text> countdownText_;

  double duration_ = 0;
  double time_ = 0;
  int quartilesFired_ = 0;  // start, first quartile, midpoint, third quartile
  bool completed_ = false;
  bool closed_ = false;
  float timeScaleBefore_ = 1;
  bool mutedBefore_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // the buttons' listeners check it
};

}  // namespace truck
