/*
 * Checks the progression analytics component by sending events through it and reading them back as
 * JSON from the SDK's outbox. Instance methods are compared against complete expected events,
 * while the static SendProgression is checked for the status numbers it accepts and for doing
 * nothing when no instance is registered. The remaining tests follow the registered instance
 * through duplication, destruction and replacement, and look up the operations by name in the
 * registry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/ProgressionAnalytics.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

using Json = nlohmann::json;

// The SDK with no collector: every event stays in the outbox, where the test reads it.
class Analytics : public EngineTest {
 public:
  // The service is installed while the fixture is being built, so it is in place before a test
  // body adds the component.
  Analytics() : sdk(AnalyticsService::Install(engine(), {})) {}
  ProgressionAnalytics& AddAnalytics(const std::string& name) {
    return Make(name).AddComponent<ProgressionAnalytics>();
  }
  std::vector<Json> Events() const {
    std::vector<Json> events;
    // A body that is not valid JSON makes parse throw, which fails the test instead of dropping
    // the row.
    for (const auto& row : sdk.OutboxRows()) events.push_back(Json::parse(row.body));
    return events;
  }
  AnalyticsService& sdk;
};

struct EventCase {
  const char* name;
  // Takes the component as a parameter, so the table can be built without capturing the instance
  // under test.
  std::function<void(ProgressionAnalytics&)> send;
  Json expected;  // the event's own fields
};

TEST_F(Analytics, EachOperationSendsItsEventText) {
  auto& analytics = AddAnalytics("Analytics");
  // The purchase case shows where its arguments go: 12 and 4500 into the name, giving
  // playerpurchaselevel:12:coins:4500, and 3 into the value.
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
       [](auto& c) { EXPECT_TRUE(c.SendPurchaseEvent(12, 4500, 3)); },
       {{"kind", "design"}, {"name", "playerpurchaselevel:12:coins:4500"}, {"value", 3.0}}},
      {"custom test event",
       [](auto& c) { c.SendTestEvent(); },
       {{"kind", "design"}, {"name", "world1:kill:robot:laser"}, {"value", 0.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = sdk.outboxSize();
    c.send(analytics);
    const auto events = Events();
    // Stops the test here if nothing was written, since back() on an empty list would be
    // undefined. No frame runs after the send, so a delayed write fails too.
    ASSERT_EQ(events.size(), before + 1) << "written before the call returns";
    Json event = events.back();
    // Checked before the erase below, which removes the id because it differs from event to event.
    EXPECT_TRUE(event["id"].is_string());
    for (const char* envelope : {"id", "session", "time"}) event.erase(envelope);
    EXPECT_EQ(event, c.expected);
  }
}

TEST_F(Analytics, TheGameplaySideSendsOnlyTheThreeProgressionStatuses) {
  AddAnalytics("Analytics");
  // The numbers 1, 2 and 3 are the contract with the callers of SendProgression; renumbering the
  // statuses breaks this table.
  const std::vector<std::pair<int, const char*>> cases = {{0, nullptr}, {1, "Start"}, {2, "Complete"},
                                                          {3, "Fail"},  {4, nullptr}, {-1, nullptr}};
  for (const auto& [status, expected] : cases) {
    SCOPED_TRACE(status);
    const std::size_t before = sdk.outboxSize();
    ProgressionAnalytics::SendProgression(status, 5);
    const auto events = Events();
    if (!expected) {
      EXPECT_EQ(events.size(), before);
      // Skips the content checks, because the last event here, if there is one, belongs to an
      // earlier case.
      continue;
    }
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back()["status"], expected);
    EXPECT_EQ(events.back()["progression"], "LevelNo5");
  }
}

TEST_F(Analytics, AMissionFailedTwiceSendsTwoFailEvents) {
  AddAnalytics("Analytics");
  ProgressionAnalytics::SendProgression(3, 2);
  ProgressionAnalytics::SendProgression(3, 2);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event["status"], "Fail");
    EXPECT_EQ(event["progression"], "LevelNo2");
  }
  // The two events match in status and level, so the id is what tells a repeated failure from a
  // duplicate of the same event.
  EXPECT_NE(events[0]["id"], events[1]["id"]) << "two events, not one sent twice";
}

TEST_F(Analytics, WithoutAnInstanceProgressionIsSkippedSilently) {
  LogCapture log;
  for (const int status : {1, 2, 3}) ProgressionAnalytics::SendProgression(status, 0);
  // Gives work put off to a later frame the chance to show up before the outbox and the log are
  // checked.
  Frames(2);
  EXPECT_EQ(ProgressionAnalytics::Instance(), nullptr);
  EXPECT_EQ(sdk.outboxSize(), 0u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(Analytics, ASecondInstanceRemovesItsWholeObject) {
  auto& first = AddAnalytics("First");
  GameObject& second = Make("Second");
  second.AddComponent<ProgressionAnalytics>();
  Frames(1);
  EXPECT_EQ(FindGameObject("Second"), nullptr);
  // The instance that came first stays registered; the newcomer must not take its place even
  // briefly enough to be seen after this frame.
  EXPECT_EQ(ProgressionAnalytics::Instance(), &first);

  // Destroys the object that owns the registered instance, so first must not be used after this
  // point.
  Destroy(&first.gameObject());
  Frames(1);
  EXPECT_EQ(ProgressionAnalytics::Instance(), nullptr) << "a destroyed instance counts as none";
  ProgressionAnalytics::SendProgression(1, 0);
  EXPECT_EQ(sdk.outboxSize(), 0u);

  // Registration has to happen during the add itself, as no frame runs before the check. It also
  // shows that the destroyed instance does not block a successor.
  auto& third = AddAnalytics("Third");
  EXPECT_EQ(ProgressionAnalytics::Instance(), &third) << "a new one registers again";
}

TEST_F(Analytics, ScenesCanBindTheParameterlessEventAndTheLevelEvents) {
  const ComponentType* type = Registry::Instance().Find("ProgressionAnalytics");
  // Ends the test when the type is not registered, because the lookups below go through this
  // pointer.
  ASSERT_NE(type, nullptr);
  // Operations are found by text, so renaming the method or its registration still compiles and
  // shows up only here.
  EXPECT_NE(type->FindOp("SendTestEvent", ArgKind::None), nullptr);
  for (const char* op : {"LevelStartEvent", "LevelCompleteEvent", "LevelFailEvent"})
    EXPECT_NE(type->FindOp(op, ArgKind::Int), nullptr) << op;
}

}  // namespace
}  // namespace truck::testing
