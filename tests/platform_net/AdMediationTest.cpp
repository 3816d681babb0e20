// The mediation SDK stand-in: the waterfall of sources, one ad kept per unit, showing it full screen
// with its events on the SDK's own thread, the pause and mute around it, and the debugger screen.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/ScriptedAdSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform_net/AdTestSupport.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Object path from the root of the ad's screen down to its close control. The tests close ads by
// clicking this path, so renaming an object along it breaks them.
constexpr const char* kClose = "FullScreenAd/Canvas/Close";

// Every event of one ad unit in order, with the thread each ran on.
class Recorder {
 public:
  // Each handler turns its call into one string, with an argument after a colon. The handlers hold
  // a bare pointer to this recorder, so it has to live as long as anything that may still call
  // them.
  AdEvents Events() {
    AdEvents events;
    events.loaded = [this] { Add("loaded"); };
    events.loadFailed = [this](const std::string& error) { Add("loadFailed: " + error); };
    events.displayed = [this] { Add("displayed"); };
    events.displayFailed = [this](const std::string& error) { Add("displayFailed: " + error); };
    events.clicked = [this] { Add("clicked"); };
    events.hidden = [this] { Add("hidden"); };
    events.rewardEarned = [this] { Add("rewardEarned"); };
    // std::to_string prints six decimals, so a revenue of 0 is recorded as "revenuePaid:
    // 0.000000", the text that the viewing cases compare with.
    events.revenuePaid = [this](double revenue) { Add("revenuePaid: " + std::to_string(revenue)); };
    return events;
  }
  // The event and its thread are stored under one lock, so the same index in both vectors belongs
  // to the same call.
  void Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    threads_.push_back(std::this_thread::get_id());
  }
  // Returns a copy taken under the lock, so a test can walk the list while the SDK's thread goes
  // on adding to it.
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  // Polls without running frames, so whatever the event depends on must already be under way. The
  // prefix "load" matches both "loaded" and "loadFailed: ...", while "displayed" does not match
  // "displayFailed". It searches everything since the last Clear, so an older match ends the wait
  // at once. The lock is taken anew for each look and not held while sleeping, which would block
  // Add.
  bool Saw(const std::string& prefix) const {
    return WaitFor([&] {
      for (const auto& e : events())
        if (e.starts_with(prefix)) return true;
      return false;
    });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// The recorder outlives the engine, whose SDK thread may still be calling it.
struct WithRecorder {
  Recorder recorder;
};

// Bases are destroyed in reverse order of declaration, so WithRecorder has to stay first: the
// engine in EngineTest is then torn down while the recorder still exists.
class Mediation : public WithRecorder, public EngineTest {
 protected:
  AdMediation& mediation() { return engine().System<AdMediation>(); }
  // The unit registered with the recorder's handlers.
  void Register(const std::string& unit, AdFormat format) {
    mediation().SetEvents(unit, format, recorder.Events());
  }
  // Loads the unit and waits for the outcome (sources answer at the next frames).
  void LoadAndWait(const std::string& unit) {
    mediation().Load(unit);
    // WaitFor runs no frames, so a source has to answer within these ten. A source told to answer
    // after three frames fits in; one with a delay above ten would make the wait below time out.
    for (int i = 0; i < 10; ++i) Frames(1);
    // Either outcome of the load ends the wait, so tests check afterwards which one came. A failed
    // assertion here returns only from this helper, not from the test that called it.
    ASSERT_TRUE(recorder.Saw("load"));
  }
  // Takes a unit from nothing to an ad on screen: source, handlers, load, show. It adds one more
  // source to the current engine on each call, so a test that loops over cases restarts the engine
  // first.
  void ShowReady(const std::string& unit, AdFormat format, AdCreative ad) {
    ScriptedAdSource house("house");
    house.FillWith(std::move(ad));
    mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
    Register(unit, format);
    LoadAndWait(unit);
    ASSERT_TRUE(mediation().IsReady(unit));
    mediation().Show(unit);
    ASSERT_TRUE(recorder.Saw("displayed"));
  }
};

struct WaterfallCase {
  const char* name;
  // Runs before the sources are added to the mediation, and sets what each will answer.
  std::function<void(ScriptedAdSource& first, ScriptedAdSource& second)> script;
  // How often each source is asked for a rewarded ad. A source that is skipped because it does not
  // serve the format counts 0, even when it has an ad to give.
  int firstAsked, secondAsked;
  const char* filledBy;
};

TEST_F(Mediation, TheWaterfallAsksSourcesInOrderAndFallsThroughToTheNext) {
  const std::vector<WaterfallCase> cases = {
      {"the first fills", [](auto& a, auto& b) { a.FillWith(HouseAd()), b.FillWith(HouseAd()); }, 1, 0,
       "server"},
      {"the first fails", [](auto& a, auto& b) { a.FailNext(1, "timed out"), b.FillWith(HouseAd()); }, 1, 1,
       "house"},
      {"the first does not serve the format",
       [](auto& a, auto& b) {
         a.FillWith(HouseAd()).SetServes(AdFormat::Rewarded, false);
         b.FillWith(HouseAd());
       },
       0, 1, "house"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The new engine starts without the sources of the previous case. The recorder is not part of
    // the engine, so it is emptied separately, and after the restart, so that events arriving
    // during it are wiped too.
    Restart(GameAssets());
    recorder.Clear();
    ScriptedAdSource server("server"), house("house");
    c.script(server, house);
    // The mediation owns a copy, while the test goes on using the local object. The counts read
    // from the local objects below are right only because copies of a scripted source share their
    // state.
    mediation().AddSource(std::make_unique<ScriptedAdSource>(server));
    mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
    Register("reward", AdFormat::Rewarded);
    LogCapture log;
    LoadAndWait("reward");

    // Comparing the whole list also shows that a source failing on the way to a filled one is not
    // reported to the unit.
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(mediation().IsReady("reward"));
    EXPECT_EQ(server.loadsAsked(AdFormat::Rewarded), c.firstAsked);
    EXPECT_EQ(house.loadsAsked(AdFormat::Rewarded), c.secondAsked);
    EXPECT_TRUE(log.Contains(std::string("loaded from ") + c.filledBy));
  }
}

TEST_F(Mediation, WhenEverySourceFailsTheUnitHearsAllTheReasonsAndTheKeyIsNeverLogged) {
  const std::string key = "k3y-0f-the-acc0unt_xyz";
  mediation().SetSdkKey(key);
  ScriptedAdSource server("server"), house("house");
  server.FailNext(1, "HTTP 500");
  house.FailNext(1, "no campaign");
  mediation().AddSource(std::make_unique<ScriptedAdSource>(server));
  mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
  Register("inter", AdFormat::Interstitial);
  LogCapture log;
  // The capture is already running here, so the search for the key below covers the lines logged
  // by initialisation as well as those of the failed load.
  mediation().Initialize();
  LoadAndWait("inter");

  // The unit hears one failure for the whole waterfall, not one per source: "name: reason" for
  // each source, in the order asked, joined by "; ".
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"loadFailed: server: HTTP 500; house: no campaign"});
  EXPECT_FALSE(mediation().IsReady("inter"));
  EXPECT_TRUE(log.Contains("server has no interstitial ad for 'inter': HTTP 500"));
  EXPECT_TRUE(log.Contains("house has no interstitial ad for 'inter': no campaign"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;

  // Without any source for the format there is nothing to ask.
  recorder.Clear();
  Register("banner-like", AdFormat::Rewarded);
  // These calls act on the sources added earlier, through the state shared with the copies.
  house.SetServes(AdFormat::Rewarded, false);
  server.SetServes(AdFormat::Rewarded, false);
  LoadAndWait("banner-like");
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"loadFailed: no ad source serves rewarded ads"});
}

TEST_F(Mediation, OneAdIsKeptPerUnitAndALoadWhileBusyOrReadyAsksNobody) {
  ScriptedAdSource house("house");
  // With a delay of three frames the ad is still on its way after the single frame below, which
  // leaves room for the repeated loads to arrive while the first is in progress.
  house.FillWith(HouseAd()).AnswerAfterFrames(3);
  mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
  Register("inter", AdFormat::Interstitial);
  mediation().Load("inter");
  mediation().Load("inter");  // in progress
  Frames(1);
  EXPECT_FALSE(mediation().IsReady("inter"));
  LoadAndWait("inter");  // this Load, too, finds the first one in progress
  EXPECT_TRUE(mediation().IsReady("inter"));
  mediation().Load("inter");  // ready
  // Longer than the three-frame delay, so a second request, had one been made, would have had time
  // to answer and add another event.
  Frames(5);
  // Four Load calls were made for the unit: two at once, one inside LoadAndWait and one when the
  // ad was ready. Only the first reached the source.
  EXPECT_EQ(house.loadsAsked(), 1);
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"loaded"});
}

TEST_F(Mediation, ReadyAndEveryAdEventArriveOnTheSdksThreadNotTheMainThread) {
  std::mutex mutex;
  std::vector<std::thread::id> readyThreads;
  // The handler runs on another thread, so the vector needs the mutex on both sides.
  mediation().OnReady([&] {
    std::lock_guard lock(mutex);
    readyThreads.push_back(std::this_thread::get_id());
  });
  mediation().Initialize();
  mediation().Initialize();  // a second call does nothing
  ASSERT_TRUE(WaitFor([&] { return mediation().initialized(); }));
  // A handler set after initialisation is called too.
  mediation().OnReady([&] {
    std::lock_guard lock(mutex);
    readyThreads.push_back(std::this_thread::get_id());
  });
  // One entry per handler: the first from initialisation, the second from the handler set later.
  // Waiting for both also means that neither still has to run when the locals it refers to go
  // away.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return readyThreads.size() == 2;
  }));

  // A skip offset of 0 lets the ad be closed immediately, so the click below needs no time to
  // pass.
  ShowReady("inter", AdFormat::Interstitial, HouseAd(1, 0));
  ASSERT_TRUE(Ui::Click(kClose));
  ASSERT_TRUE(recorder.Saw("hidden"));

  const auto main = std::this_thread::get_id();
  std::lock_guard lock(mutex);
  for (const auto& id : readyThreads) EXPECT_NE(id, main);
  // An interstitial earns no reward, so the list has four events where a rewarded ad watched to
  // the end has five.
  ASSERT_EQ(recorder.threads().size(), 4u);  // loaded, displayed, revenuePaid, hidden
  for (const auto& id : recorder.threads()) {
    EXPECT_NE(id, main);
    EXPECT_EQ(id, readyThreads.front()) << "one thread of the SDK's own";
  }
}

struct ViewingCase {
  const char* name;
  double watched;  // seconds before the viewer closes the ad
  std::vector<std::string> events;
};

TEST_F(Mediation, ARewardedAdPaysOnceWhenWatchedToTheEndAndNothingWhenClosedEarly) {
  // The ad lasts 3 seconds: 3.5 runs past its end and earns the reward, 1.0 stops short of it. The
  // revenue is reported in both cases, right after the display, and the reward comes before
  // "hidden".
  const std::vector<ViewingCase> cases = {
      {"watched to the end", 3.5, {"loaded", "displayed", "revenuePaid: 0.000000", "rewardEarned", "hidden"}},
      {"closed early", 1.0, {"loaded", "displayed", "revenuePaid: 0.000000", "hidden"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(GameAssets());
    recorder.Clear();
    ShowReady("reward", AdFormat::Rewarded, HouseAd(3));
    EXPECT_FALSE(mediation().IsReady("reward")) << "a shown ad is gone; the client loads the next";
    EXPECT_TRUE(mediation().showing());
    engine().RunSeconds(c.watched);
    ASSERT_TRUE(Ui::Click(kClose)) << "a rewarded ad can be closed at any time";
    ASSERT_TRUE(recorder.Saw("hidden"));
    EXPECT_EQ(recorder.events(), c.events);
    Frames(1);
    EXPECT_FALSE(mediation().showing());
  }
}

struct PauseCase {
  float timeScale;
  bool muted;
};

TEST_F(Mediation, TheGameStandsStillAndIsSilentWhileAnAdShowsAndIsPutBackAfter) {
  // The cases are normal play, a game already paused, and a slowed and muted one. Together they
  // show that the values from before the ad come back, not fixed ones: resetting the scale to 1
  // would pass the first case and fail the other two.
  for (const PauseCase c : {PauseCase{1, false}, PauseCase{0, false}, PauseCase{0.5f, true}}) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale << (c.muted ? ", muted" : ""));
    Restart(GameAssets());
    recorder.Clear();
    engine().clock().SetTimeScale(c.timeScale);
    AudioSystem& audio = engine().System<AudioSystem>();
    audio.SetMuted(c.muted);
    audio.SetMasterVolume(0.7f);
    // Lasts 2 seconds and may be closed after 1, so at 1.5 seconds it is still running and can
    // already be closed.
    ShowReady("inter", AdFormat::Interstitial, HouseAd(2, 1));

    const double gameTime = Time::time();
    // Game time stands still here, yet the ad must get past its skip offset for the click to work,
    // so the ad cannot count in game time.
    engine().RunSeconds(1.5);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_TRUE(audio.muted());
    EXPECT_EQ(audio.masterVolume(), 0.7f) << "the player's volume setting is left alone";

    ASSERT_TRUE(Ui::Click(kClose));
    // No frame runs between the click and these checks: closing the ad puts the time scale and the
    // mute back at once.
    EXPECT_EQ(Time::timeScale(), c.timeScale);
    EXPECT_EQ(audio.muted(), c.muted);
  }
}

TEST_F(Mediation, AShowWithoutAReadyAdOrOverAnotherAdFailsToDisplay) {
  ScriptedAdSource house("house");
  house.FillWith(HouseAd());
  mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
  Register("inter", AdFormat::Interstitial);
  mediation().Show("inter");
  ASSERT_TRUE(recorder.Saw("displayFailed"));
  EXPECT_EQ(recorder.events(), std::vector<std::string>{"displayFailed: no ad is ready"});
  EXPECT_FALSE(mediation().showing());

  // A recorder of its own keeps this unit's events apart from those of "inter".
  Recorder other;
  mediation().SetEvents("reward", AdFormat::Rewarded, other.Events());
  mediation().Load("reward");
  // The frames run here also bring the answer for "reward". The recorder still holds the earlier
  // "displayFailed", which does not start with "load", so the wait is for the new load.
  LoadAndWait("inter");
  ASSERT_TRUE(other.Saw("loaded"));
  mediation().Show("inter");
  mediation().Show("reward");
  ASSERT_TRUE(other.Saw("displayFailed"));
  EXPECT_EQ(other.events(), (std::vector<std::string>{"loaded", "displayFailed: another ad is on screen"}));
  EXPECT_TRUE(mediation().IsReady("reward")) << "the ad that could not show is kept";
}

TEST_F(Mediation, AVideoThatDoesNotPlayAtShowTimeFailsToDisplayAndIsDropped) {
  AdCreative video;
  // The bytes are no playable video, yet the load succeeds, since the video is first tried when
  // the ad is shown.
  video.video = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(1024, 0x5a));
  ScriptedAdSource server("server");
  server.FillWith(video);
  mediation().AddSource(std::make_unique<ScriptedAdSource>(server));
  Register("reward", AdFormat::Rewarded);
  LoadAndWait("reward");
  mediation().Show("reward");
  ASSERT_TRUE(recorder.Saw("displayFailed"));
  const auto events = recorder.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[1].starts_with("displayFailed: the video does not play")) << events[1];
  EXPECT_FALSE(mediation().showing());
  // Unlike an ad refused because another is on screen, one that cannot play is not kept, so the
  // unit needs a new Load.
  EXPECT_FALSE(mediation().IsReady("reward"));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Mediation, TheDebuggerListsTheSdkStateSourcesAndUnitsAndCloses) {
  const std::string key = "k3y-0f-the-acc0unt_xyz";
  mediation().SetSdkKey(key);
  ScriptedAdSource server("server"), house("house");
  // The first failure is used up by the load of "inter", which then falls through to the house
  // source. The second waits for the load of "reward" further down, where no other source serves
  // the format, so that error remains on the panel.
  server.FailNext(2, "HTTP 500");
  house.FillWith(HouseAd()).SetServes(AdFormat::Rewarded, false);
  mediation().AddSource(std::make_unique<ScriptedAdSource>(server));
  mediation().AddSource(std::make_unique<ScriptedAdSource>(house));
  Register("inter", AdFormat::Interstitial);
  // Registered without handlers, so the unit is listed and its events go nowhere.
  mediation().SetEvents("reward", AdFormat::Rewarded, {});
  LoadAndWait("inter");

  mediation().ShowMediationDebugger();
  mediation().ShowMediationDebugger();  // one panel
  Frames(1);
  // Gives "(missing)" for an object that is not there, so a wrong path shows up as a failed
  // comparison instead of a null access.
  const auto text = [this](const char* path) {
    const GameObject* object = engine().world().Find(std::string("MediationDebugger/Canvas/Panel/") + path);
    return object ? object->GetComponent<Text>()->text : std::string("(missing)");
  };
  // Initialize is not called in this test, and the load above worked regardless. The panel says
  // only that a key is set, never its text.
  EXPECT_EQ(text("Sdk"), "SDK key: set\nInitialised: no");
  EXPECT_EQ(text("Sources"), "Ad sources, asked in order:\n1. server\n2. house");
  const std::string units = text("Units");
  EXPECT_NE(units.find("inter  -  interstitial  -  ready (house)"), std::string::npos) << units;
  EXPECT_NE(units.find("reward  -  rewarded  -  idle"), std::string::npos) << units;
  EXPECT_EQ(engine().world().FindObjectsOfType<Canvas>().size(), 1u);

  // The panel follows the state while open.
  mediation().Show("inter");
  Frames(1);
  EXPECT_NE(text("Units").find("inter  -  interstitial  -  showing (house)"), std::string::npos);
  mediation().Load("reward");
  // "reward" has no recorder to wait on, so the frames are run directly to let the source answer
  // and the panel update.
  Frames(3);
  EXPECT_NE(text("Units").find("last error: server: HTTP 500"), std::string::npos) << text("Units");
  for (const char* path : {"Sdk", "Sources", "Units"}) EXPECT_EQ(text(path).find(key), std::string::npos);

  ASSERT_TRUE(Ui::Click("MediationDebugger/Canvas/Panel/Close"));
  Frames(1);
  EXPECT_EQ(engine().world().Find("MediationDebugger"), nullptr);
}

}  // namespace
}  // namespace truck::testing
