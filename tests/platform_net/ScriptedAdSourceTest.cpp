// The scripted ad source that the ad tests fill their waterfalls with.
#include <gtest/gtest.h>

#include "platform/sdk/ScriptedAdSource.h"
#include "platform_net/AdTestSupport.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Keeps its own frame count, which only RunFrames advances, so each answer can be stamped with the
// frame it came in.
class Scripted : public EngineTest {
 protected:
  // What the source answered, "fill <source>" or "fail <error>", and at which frame.
  struct Answer {
    std::string outcome;
    int frame;
  };
  void Load(AdSource& source, AdFormat format = AdFormat::Interstitial) {
    source.Load(AdRequest{format}, [this](std::optional<AdCreative> creative, std::string error) {
      answers.push_back({creative ? "fill " + creative->source : "fail " + error, frame});
    });
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the frame runs, so an answer delivered in the first frame is stamped 1.
      ++frame;
      Frames(1);
    }
  }

  std::vector<Answer> answers;
  int frame = 0;
};

TEST_F(Scripted, AnswersFollowTheScriptInOrderThroughTheQueueAfterTheFramesAsked) {
  for (const int delay : {0, 3}) {
    SCOPED_TRACE(delay);
    answers.clear();
    frame = 0;
    ScriptedAdSource source("house");
    // The two failures go to the first two loads, and the loads after them are filled, whatever
    // their format.
    source.FailNext(2, "timed out").FillWith(HouseAd()).AnswerAfterFrames(delay);
    for (int i = 0; i < 3; ++i) Load(source);
    Load(source, AdFormat::Rewarded);
    EXPECT_TRUE(answers.empty()) << "never inside Load";
    // One frame more than needed: with a delay of 3 the answers are due in frame 4 and five frames
    // run, so a repeated answer would be noticed.
    RunFrames(delay + 2);

    ASSERT_EQ(answers.size(), 4u);
    const std::vector<std::string> outcomes = {"fail timed out", "fail timed out", "fill house",
                                               "fill house"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].outcome, outcomes[i]);
      EXPECT_EQ(answers[i].frame, delay + 1);
    }
    EXPECT_EQ(source.loadsAsked(AdFormat::Interstitial), 3);
    EXPECT_EQ(source.loadsAsked(AdFormat::Rewarded), 1);
    EXPECT_EQ(source.loadsAsked(), 4);
  }
}

TEST_F(Scripted, CopiesShareTheScriptAndADestroyedCopyDropsItsAnswers) {
  ScriptedAdSource kept("server");
  kept.SetServes(AdFormat::Banner, false);
  // Plays the part of the copy that the SDK owns, while the test keeps the other to steer and
  // inspect it.
  auto handed = std::make_unique<ScriptedAdSource>(kept);
  EXPECT_FALSE(handed->Serves(AdFormat::Banner));
  EXPECT_TRUE(handed->Serves(AdFormat::Rewarded));

  Load(*handed);  // no creative scripted
  RunFrames(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].outcome, "fail no fill");
  EXPECT_EQ(kept.loadsAsked(), 1) << "the test's copy sees the loads of the SDK's";

  kept.FillWith(HouseAd());
  Load(*handed);
  // Destroyed with a load still unanswered; the two frames that follow must not add a second
  // answer.
  handed.reset();
  RunFrames(2);
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace truck::testing
