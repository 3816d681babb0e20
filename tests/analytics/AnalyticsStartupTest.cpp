/*
 * Checks when the startup component initializes the analytics service: on the first frame where no
 * prompt is scripted, and only after the answer where one is, whichever answer it is. The services
 * get empty settings, since only the initialized state and the authorization callback matter here.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsStartup.h"
#include "platform/object/Registry.h"
#include "platform/sdk/AnalyticsService.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The SDK with no collector, not started yet.
class AnalyticsStartupTest : public EngineTest {
 public:
  AnalyticsStartupTest() : sdk(AnalyticsService::Install(engine(), {})) {}
  AnalyticsService& sdk;
};

TEST_F(AnalyticsStartupTest, ScenesCanPlaceIt) {
  EXPECT_NE(Registry::Instance().Find("AnalyticsStartup"), nullptr);
}

TEST_F(AnalyticsStartupTest, OnTheDesktopTheSdkStartsOnTheFirstFrame) {
  Make("Startup").AddComponent<AnalyticsStartup>();
  EXPECT_FALSE(sdk.initialized());
  Frames(1);
  EXPECT_TRUE(sdk.initialized());
}

TEST_F(AnalyticsStartupTest, WhereThePlatformAsksTheSdkStartsOnceAnyAnswerArrives) {
  for (const auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                            TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
    SCOPED_TRACE(static_cast<int>(answer));
    Restart(GameAssets());
    // The fixture's sdk reference belongs to the engine that Restart replaced, so each pass
    // installs and uses its own service.
    AnalyticsService& prompting = AnalyticsService::Install(engine(), {});
    // The prompt is scripted before the component exists, so its request already meets it. The
    // answer takes until the second frame.
    prompting.ScriptTrackingPrompt(answer);
    Make("Startup").AddComponent<AnalyticsStartup>();
    Frames(1);
    EXPECT_FALSE(prompting.initialized()) << "the prompt is still up";
    Frames(1);
    EXPECT_TRUE(prompting.initialized());
  }
}

TEST_F(AnalyticsStartupTest, TheDesktopAnswersTheTrackingRequestAtOnce) {
  std::vector<TrackingAuthorization> answers;
  sdk.RequestTrackingAuthorization([&](TrackingAuthorization a) { answers.push_back(a); });
  // Checked without running a frame, so the callback must have fired exactly once inside the
  // request itself.
  EXPECT_EQ(answers, std::vector{TrackingAuthorization::NotDetermined});
}

}  // namespace
}  // namespace truck::testing
