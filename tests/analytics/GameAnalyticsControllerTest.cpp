/*
 * Runs the analytics controller inside a test engine and checks what it writes to the SDK's
 * outbox, parsed back from JSON. Events are sent either through an instance's own methods or
 * through the static SendProgression, which depends on a registered instance. Further tests cover
 * how that instance is registered, replaced and cleared, which operations can be found by name,
 * and when the SDK starts relative to the tracking prompt. Several checks depend on exactly how
 * many frames have run, so adding or removing a Frames call changes what they prove.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/GameAnalyticsController.h"
#include "analytics/IDFAConsentStatusController.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using Json = nlohmann::json;

// The SDK with no collector: every event stays in the outbox, where the test reads it.
class Analytics : public EngineTest {
 public:
  Analytics() : sdk(AnalyticsService::Install(engine(), {})) {}
  GameAnalyticsController& AddController(const std::string& name) {
    return Make(name).AddComponent<GameAnalyticsController>();
  }
  // Parses the whole outbox afresh on every call. Callers treat back() as the newest event, so
  // they rely on the rows coming oldest first.
  std::vector<Json> Events() const {
    std::vector<Json> events;
    for (const auto& row : sdk.OutboxRows()) events.push_back(Json::parse(row.body));
    return events;
  }
  AnalyticsService& sdk;
};

// One operation and the complete event it must produce, without id, session and time, which the
// test erases before comparing.
struct EventCase {
  const char* name;
  std::function<void(GameAnalyticsController&)> send;
  Json expected;  // the event's own fields
};

TEST_F(Analytics, EachOperationSendsItsEventText) {
  auto& controller = AddController("Analytics");
  // In the unlock case 12 and 4500 become part of the event's name, while 3 becomes its value.
  // JSON numbers compare by value, so 3 and 3.0 would both match.
  const std::vector<EventCase> cases = {
      {"level start",
       [](auto& c) { c.LevelStartEvent(7); },
       {{"kind", "progression"}, {"status", "Start"}, {"progression", "LevelNo7"}}},
      {"level complete",
       [](auto& c) { c.LevelCompleteEvent(1); },
       {{"kind", "progression"}, {"status", "Complete"}, {"progression", "LevelNo1"}}},
      {"level fail, first level",
       [](auto& c) { c.LevelFailEvent(0); },
       {{"kind", "progression"}, {"status", "Fail"}, {"progression", "LevelNo0"}}},
      {"unlock",
       [](auto& c) { EXPECT_TRUE(c.UnlockOneWeaponOrVehicleOrPlayer(12, 4500, 3)); },
       {{"kind", "design"}, {"name", "playerpurchaselevel:12:coins:4500"}, {"value", 3.0}}},
      {"custom test event",
       [](auto& c) { c.ShowCustomEvent(); },
       {{"kind", "design"}, {"name", "world1:kill:robot:laser"}, {"value", 0.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The outbox keeps growing from case to case, so a case is judged by the growth since this
    // point, not by the total.
    const std::size_t before = sdk.outboxSize();
    c.send(controller);
    const auto events = Events();
    ASSERT_EQ(events.size(), before + 1) << "written before the call returns";
    Json event = events.back();
    EXPECT_TRUE(event["id"].is_string());
    // These fields are removed because the comparison below covers the whole object: a missing
    // field fails it, and so does an unexpected one.
    for (const char* envelope : {"id", "session", "time"}) event.erase(envelope);
    EXPECT_EQ(event, c.expected);
  }
}

TEST_F(Analytics, TheGameplaySideSendsOnlyTheThreeProgressionStatuses) {
  AddController("Analytics");
  // A null expectation means nothing may be written. 0 and 4 sit just outside the accepted range
  // of 1 to 3, and -1 covers negatives.
  const std::vector<std::pair<int, const char*>> cases = {{0, nullptr}, {1, "Start"}, {2, "Complete"},
                                                          {3, "Fail"},  {4, nullptr}, {-1, nullptr}};
  for (const auto& [status, expected] : cases) {
    SCOPED_TRACE(status);
    const std::size_t before = sdk.outboxSize();
    GameAnalyticsController::SendProgression(status, 5);
    const auto events = Events();
    // Only the count can show a skipped status: after status 4, the last event is still the Fail
    // sent for status 3.
    if (!expected) {
      EXPECT_EQ(events.size(), before);
      continue;
    }
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back()["status"], expected);
    EXPECT_EQ(events.back()["progression"], "LevelNo5");
  }
}

TEST_F(Analytics, AMissionFailedTwiceSendsTwoFailEvents) {
  AddController("Analytics");
  GameAnalyticsController::SendProgression(3, 2);
  GameAnalyticsController::SendProgression(3, 2);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event["status"], "Fail");
    EXPECT_EQ(event["progression"], "LevelNo2");
  }
  EXPECT_NE(events[0]["id"], events[1]["id"]) << "two events, not one sent twice";
}

TEST_F(Analytics, WithoutAControllerProgressionIsSkippedSilently) {
  // Capturing starts before the sends, so an error logged by them or by the two frames after them
  // is caught.
  LogCapture log;
  for (const int status : {1, 2, 3}) GameAnalyticsController::SendProgression(status, 0);
  Frames(2);
  EXPECT_EQ(GameAnalyticsController::Instance(), nullptr);
  EXPECT_EQ(sdk.outboxSize(), 0u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(Analytics, ASecondControllerRemovesItsWholeObject) {
  auto& first = AddController("First");
  GameObject& second = Make("Second");
  second.AddComponent<GameAnalyticsController>();
  // The duplicate is looked for only after a frame has run, and by object name, so removing just
  // its component would not pass.
  Frames(1);
  EXPECT_EQ(FindGameObject("Second"), nullptr);
  EXPECT_EQ(GameAnalyticsController::Instance(), &first);

  Destroy(&first.gameObject());
  Frames(1);
  EXPECT_EQ(GameAnalyticsController::Instance(), nullptr) << "a destroyed instance counts as none";
  GameAnalyticsController::SendProgression(1, 0);
  // The count covers the whole test, so it also shows that adding and destroying controllers wrote
  // no event.
  EXPECT_EQ(sdk.outboxSize(), 0u);

  // No frame runs before the next check, so the controller has to register while it is being
  // added.
  auto& third = AddController("Third");
  EXPECT_EQ(GameAnalyticsController::Instance(), &third) << "a new one registers again";
}

TEST_F(Analytics, ScenesCanBindTheParameterlessEventAndTheLevelEvents) {
  const ComponentType* type = Registry::Instance().Find("GameAnalyticsController");
  ASSERT_NE(type, nullptr);
  // The lookup takes the argument kind as well as the name, so changing an operation's parameter
  // would fail here even if its name stayed.
  EXPECT_NE(type->FindOp("ShowCustomEvent", ArgKind::None), nullptr);
  for (const char* op : {"LevelStartEvent", "LevelCompleteEvent", "LevelFailEvent"})
    EXPECT_NE(type->FindOp(op, ArgKind::Int), nullptr) << op;
  EXPECT_NE(Registry::Instance().Find("IDFAConsentStatusController"), nullptr);
}

TEST_F(Analytics, OnTheDesktopTheSdkStartsOnTheFirstFrame) {
  Make("Startup").AddComponent<IDFAConsentStatusController>();
  // Adding the component must not start the SDK by itself; that has to wait for the frame below.
  EXPECT_FALSE(sdk.initialized());
  Frames(1);
  EXPECT_TRUE(sdk.initialized());
}

TEST_F(Analytics, WhereThePlatformAsksTheSdkStartsOnceAnyAnswerArrives) {
  for (const auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                            TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
    SCOPED_TRACE(static_cast<int>(answer));
    // Restarting for each answer keeps an SDK started by the previous one from satisfying the
    // checks. The service is then installed again, and the test uses that new reference instead of
    // sdk.
    Restart(GameAssets());
    AnalyticsService& prompting = AnalyticsService::Install(engine(), {});
    // The answer is scripted before the component exists, so it is ready when the request is made.
    // One frame later the SDK must still be waiting; after the second it must run, even for
    // Denied.
    prompting.ScriptTrackingPrompt(answer);
    Make("Startup").AddComponent<IDFAConsentStatusController>();
    Frames(1);
    EXPECT_FALSE(prompting.initialized()) << "the prompt is still up";
    Frames(1);
    EXPECT_TRUE(prompting.initialized());
  }
}

TEST_F(Analytics, TheDesktopAnswersTheTrackingRequestAtOnce) {
  std::vector<TrackingAuthorization> answers;
  sdk.RequestTrackingAuthorization([&](TrackingAuthorization a) { answers.push_back(a); });
  // No frame runs after the request, so the callback must have been called before it returned.
  // Comparing with a one-element list also rules out a second call.
  EXPECT_EQ(answers, std::vector{TrackingAuthorization::NotDetermined});
}

}  // namespace
}  // namespace truck::testing
