// The rate-us panel as the menu holds it: choosing stars, thanking, the store page, not now, and the
// rating strip on it.
#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/ui/UiSystem.h"
#include "retention/RatingPicture.h"
#include "retention/RatingPrompt.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

const Json kScene = Json::parse(R"([
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Rating", "prefab": "Menu/RatingPanel"}]}
])");

constexpr const char* kStorePage = "market://details?id=com.truckmissions.game";

// Builds the panel under a canvas in the active MainMenu scene. The helpers take paths relative to
// the panel, and an empty path means the panel itself: "Box/Rate" looks up "Rating/Box/Rate", ""
// looks up "Rating".
class RatingPanelTest : public EngineTest {
 public:
  RatingPanelTest() { BuildActiveScene("MainMenu", kScene); }

  GameObject& Object(const std::string& path) {
    Transform* t = world().Find("Canvas")->transform().Find("Rating" + (path.empty() ? "" : "/" + path));
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Takes the parents into account, so a part of a closed panel counts as not shown whatever its
  // own state.
  bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
  bool Click(const std::string& path) { return Ui::Click("Canvas/Rating/" + path); }
  RatingPrompt& prompt() { return *Object("").GetComponent<RatingPrompt>(); }
  void Open() { Object("").SetActive(true); }
  // Collects the numbers in rising order, so a gap in the row shows up as a missing number.
  std::vector<int> FilledStars() {
    std::vector<int> filled;
    for (int star = 1; star <= 5; ++star)
      if (Shown("Box/Stars/Star" + std::to_string(star) + "/Filled")) filled.push_back(star);
    return filled;
  }
  const std::vector<std::string>& opened() { return engine().app().openedUrls(); }
};

class StarsThenRate : public RatingPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(StarsThenRate, ThanksForTwoSecondsThenOpensTheStorePage) {
  const int stars = GetParam();
  Open();
  EXPECT_FALSE(Shown("Box/Rate")) << "nothing to send before a star is chosen";
  ASSERT_TRUE(Click("Box/Stars/Star" + std::to_string(stars)));
  // Choosing a star fills it and the ones before it: for 3 stars the expected list is 1, 2, 3.
  std::vector<int> expected(static_cast<std::size_t>(stars));
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_THAT(FilledStars(), ::testing::ElementsAreArray(expected));
  EXPECT_EQ(prompt().givenStars, stars);
  EXPECT_TRUE(Shown("Box/NotNow"));

  ASSERT_TRUE(Click("Box/Rate"));
  EXPECT_TRUE(Shown("Box/Thanks"));
  // This second call must not lead to a second visit; the single URL expected at the end of the
  // test covers it.
  prompt().Rate();  // pressed again through the thanks window's cover
  // Stops 0.1 s before the thanks end; the 0.2 s run further down then lands 0.1 s after, so
  // neither check sits on the boundary itself.
  engine().RunSeconds(RatingPrompt::kThanksSeconds - 0.1);
  EXPECT_TRUE(Shown("Box/Thanks"));
  EXPECT_THAT(opened(), ::testing::IsEmpty());

  engine().RunSeconds(0.2);
  EXPECT_THAT(opened(), ::testing::ElementsAre(kStorePage));
  EXPECT_FALSE(Shown("")) << "the panel closes";
  // The closed panel hides its children anyway, so only activeSelf shows that the thanks window
  // was itself switched off and will not be there at the next opening.
  EXPECT_FALSE(Object("Box/Thanks").activeSelf());
  // Longer than one thanks period, so a delayed visit caused by the repeated call would have
  // happened by now.
  engine().RunSeconds(3);
  EXPECT_THAT(opened(), ::testing::ElementsAre(kStorePage)) << "one visit per rating";
}

// Range leaves out its end, which gives 1 to 5 stars and test names such as "3Stars".
INSTANTIATE_TEST_SUITE_P(Panel, StarsThenRate, ::testing::Range(1, 6),
                         [](const auto& info) { return std::to_string(info.param) + "Stars"; });

TEST_F(RatingPanelTest, NotNowClosesWithoutTheStore) {
  Open();
  ASSERT_TRUE(Click("Box/NotNow")) << "a way out before any star is chosen";
  EXPECT_FALSE(Shown(""));
  Open();
  ASSERT_TRUE(Click("Box/Stars/Star4"));
  ASSERT_TRUE(Click("Box/NotNow"));
  EXPECT_FALSE(Shown(""));
  // The store opens only after a delay, so an immediate check could miss a visit that was still on
  // its way.
  engine().RunSeconds(3);
  EXPECT_THAT(opened(), ::testing::IsEmpty());
}

TEST_F(RatingPanelTest, ReopeningClearsTheStarsButKeepsTheButtons) {
  Open();
  ASSERT_TRUE(Click("Box/Stars/Star3"));
  ASSERT_TRUE(Click("Box/NotNow"));
  Open();
  EXPECT_THAT(FilledStars(), ::testing::IsEmpty());
  EXPECT_EQ(prompt().givenStars, 0);
  EXPECT_TRUE(Shown("Box/Rate")) << "the buttons shown by a choice stay shown";
  EXPECT_TRUE(Shown("Box/NotNow"));
  ASSERT_TRUE(Click("Box/Stars/Star5"));
  ASSERT_TRUE(Click("Box/Stars/Star2"));
  EXPECT_THAT(FilledStars(), ::testing::ElementsAre(1, 2)) << "a lower choice takes stars away";
}

TEST_F(RatingPanelTest, TheRatingStripShowsEightyThreeToAHundredPercentEachTime) {
  // The reference stays usable through the loop because the panel is switched off and on, not
  // rebuilt.
  const Image& fill = *Object("Box/Rating/Strip/Fill").GetComponent<Image>();
  EXPECT_EQ(fill.fillMethod, Image::FillMethod::Horizontal);
  std::vector<float> fills;
  // The fill changes per opening, so the spread needs many samples. Were the draws even from 0.83
  // to 1, a single one would miss the part below 0.86 about 82 times in 100, but 200 in a row
  // practically never would.
  for (int showing = 0; showing < 200; ++showing) {
    Open();
    fills.push_back(fill.fillAmount);
    Object("").SetActive(false);
  }
  const auto [low, high] = std::minmax_element(fills.begin(), fills.end());
  EXPECT_GE(*low, RatingPicture::kLowestFill);
  EXPECT_LE(*high, 1.0f);
  EXPECT_LT(*low, 0.86f) << "spread over the whole range";
  EXPECT_GT(*high, 0.97f);
}

}  // namespace
}  // namespace truck::testing
