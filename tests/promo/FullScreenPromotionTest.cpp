// The full-screen promotion against a loopback server: the document picks the game (never the running
// one), the picture follows, and the panel shows only once it is there.
#include <gmock/gmock.h>

#include "promo/FullScreenPromotion.h"
#include "promo/FullScreenPromotionTrigger.h"
#include "promo/PromoFixture.h"

namespace truck::testing {
namespace {

using ::testing::ElementsAre;

class FullScreenPromotionTest : public PromoTest {
 public:
  // Serves the document and both pictures, then builds the promotion with its panel. No frame runs
  // in here, so a test can still change the fields before the component starts. The game's
  // identifier is pasted into the JSON unescaped and must not contain quotes or backslashes.
  FullScreenPromotion& MakePromotion(const std::string& firstGame) {
    server.Serve("/featured",
                 R"({"FirstGameBundleID": ")" + firstGame +
                     R"(", "Gameurl1": "https://s.example/first", "Gameurl2": "https://s.example/second"})");
    // The two widths, 32 and 48, let a test tell from the picture alone which game was chosen.
    server.Serve("/first.png", EncodePicture(PictureFormat::Png, 32, 18, 200), "image/png");
    server.Serve("/second.jpg", EncodePicture(PictureFormat::Jpeg, 48, 27, 100), "image/jpeg");
    GameObject& root = Make("FullScreen");
    FullScreenPromotion& promotion = root.AddComponent<FullScreenPromotion>();
    promotion.documentUrl = server.Url("/featured");
    promotion.firstPictureUrl = server.Url("/first.png");
    promotion.secondPictureUrl = server.Url("/second.jpg");
    GameObject& panel = world().CreateGameObject("Panel");
    panel.transform().SetParent(&root.transform());
    // Starts hidden, so a visible panel later can only come from the promotion itself.
    panel.SetActive(false);
    promotion.panel = panel;
    promotion.picture = MakeImage(panel, "Picture");
    return promotion;
  }

  PromoServer server;
};

struct ChoiceCase {
  const char* name;
  bool runningGameIsFirst;
  int pictureWidth;
  const char* link;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class GameChoice : public FullScreenPromotionTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(GameChoice, NeverPromotesTheRunningGame) {
  const std::string self = engine().app().identifier();
  // When the document names this app as the first game, the second is promoted: the 48 wide
  // picture and the /second link. With another identifier it is the first: 32 wide and /first.
  FullScreenPromotion& promotion = MakePromotion(GetParam().runningGameIsFirst ? self : "com.example.other");
  ASSERT_TRUE(FramesUntil([&] { return promotion.pictureArrived; }));
  EXPECT_EQ(promotion.picture->picture->width(), GetParam().pictureWidth);

  promotion.Show();
  EXPECT_TRUE(promotion.panel->activeSelf());
  promotion.OpenStore();
  EXPECT_FALSE(promotion.panel->activeSelf()) << "hidden before the store opens";
  EXPECT_THAT(engine().app().openedUrls(), ElementsAre(GetParam().link));
}

INSTANTIATE_TEST_SUITE_P(
    Promotion, GameChoice,
    ::testing::Values(ChoiceCase{"RunningAsTheFirstGame", true, 48, "https://s.example/second"},
                      ChoiceCase{"RunningAsAnotherApp", false, 32, "https://s.example/first"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreenPromotionTest, ARequestBeforeThePictureShowsNothingAndFetchesIt) {
  FullScreenPromotion& promotion = MakePromotion("com.example.other");
  // Replaced before the first frame, so the served /featured document is never asked for.
  promotion.documentUrl = server.Url("/missing");  // no document: the first game's picture, no link
  Frames(1);
  promotion.Show();
  EXPECT_FALSE(promotion.panel->activeSelf());
  // The request made before the picture was there is not remembered: its arrival leaves the panel
  // hidden, and a second Show is needed.
  ASSERT_TRUE(FramesUntil([&] { return promotion.pictureArrived; }));
  EXPECT_FALSE(promotion.panel->activeSelf());

  promotion.Show();
  EXPECT_TRUE(promotion.panel->activeSelf());
  promotion.OpenStore();
  // The store link comes from the document. Without one, OpenStore has nothing to open.
  EXPECT_THAT(engine().app().openedUrls(), ::testing::IsEmpty());
}

TEST_F(FullScreenPromotionTest, OfflineARequestOnlySaysSo) {
  LogCapture log;
  engine().app().SetReachabilityOverride(false);
  FullScreenPromotion& promotion = MakePromotion("x");
  // Set by hand so that a missing picture cannot be the reason the panel stays hidden; only the
  // lost network is left.
  promotion.pictureArrived = true;
  Frames(5);
  promotion.Show();
  EXPECT_FALSE(promotion.panel->activeSelf());
  EXPECT_TRUE(log.Contains("internet is not available"));
  EXPECT_THAT(server.Requested(), ::testing::IsEmpty());
}

TEST_F(FullScreenPromotionTest, TheTriggerShowsThePromotionOfItsList) {
  FullScreenPromotion& promotion = MakePromotion("x");
  promotion.pictureArrived = true;
  PromotionRegistry& registry = Make("Registry").AddComponent<PromotionRegistry>();
  // The first place is empty, so the panel can only appear if the trigger picked the second entry.
  registry.fullScreenPromotions = {nullptr, promotion};
  GameObject& trigger = Make("Trigger");
  // The trigger acts when it becomes active. Keeping its object inactive while the component is
  // added lets the list be set first, and the panel then shows without a frame being run.
  trigger.SetActive(false);
  trigger.AddComponent<FullScreenPromotionTrigger>().list = PromotionList::Second;
  trigger.SetActive(true);
  EXPECT_TRUE(promotion.panel->activeSelf());
}

}  // namespace
}  // namespace truck::testing
