// The completion screen's confetti: a burst of pieces that falls through its rect and starts again at
// the top each time it is shown, without ever taking a click meant for the buttons under it.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <vector>

#include "mission/Confetti.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// The pointer of the next frames, one step per frame.
class PointerSteps final : public InputSource {
 public:
  void Poll(Input& input, double, std::uint64_t) override {
    if (steps.empty()) return;
    steps.front()(input);
    steps.erase(steps.begin());
  }
  std::vector<std::function<void(Input&)>> steps;
};

// A button at (300, 250)-(500, 350) on a 1280x720 canvas, and over it (a later sibling) the confetti
// over (200, 100)-(800, 500), hidden as the completion screen's is until the mission ends.
class ConfettiTest : public EngineTest {
 public:
  ConfettiTest() { Build(); }

  void Build() {
    auto input = std::make_unique<PointerSteps>();
    pointer = input.get();
    engine().SetInputSource(std::move(input));
    GameObject& canvas = Make("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = At(canvas, "Button", {300, 250, 200, 100});
    button.AddComponent<Image>();
    button.AddComponent<Button>().clicked.Add([this] { ++clicks; });
    confettiObject = &At(canvas, "Confetti", {200, 100, 600, 400});
    confettiObject->SetActive(false);
    confetti = &confettiObject->AddComponent<Confetti>();
    confetti->count = 40;
    confetti->duration = 2.0f;
  }

  GameObject& At(GameObject& parent, const std::string& name, const Rect& r) {
    GameObject& o = world().CreateGameObject(name, nullptr, &parent.transform());
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {r.x, -r.y};
    rect.sizeDelta = {r.width, r.height};
    return o;
  }

  std::vector<GameObject*> Pieces() const {
    std::vector<GameObject*> out;
    for (Transform* child : confettiObject->transform().children()) out.push_back(&child->gameObject());
    return out;
  }
  std::vector<Rect> PieceRects() const {
    std::vector<Rect> out;
    for (GameObject* piece : Pieces()) out.push_back(ComputeRect(*piece));
    return out;
  }
  Rect Area() const { return ComputeRect(*confettiObject); }

  PointerSteps* pointer = nullptr;
  GameObject* confettiObject = nullptr;
  Ref<Confetti> confetti;
  int clicks = 0;
};

TEST_F(ConfettiTest, ShowingMakesCountPiecesAtTheTopThatFallAndStayInsideSideways) {
  confettiObject->SetActive(true);
  const std::vector<GameObject*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 40u);
  for (GameObject* piece : pieces) {
    const Image* image = piece->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget);
  }
  const Rect area = Area();
  const std::vector<Rect> start = PieceRects();
  for (const Rect& r : start) EXPECT_NEAR(r.y, area.y, 1e-3f) << "a burst starts at the top edge";

  Frames(30);  // half a second: every piece has fallen, none has reached the bottom yet
  const std::vector<Rect> later = PieceRects();
  for (std::size_t i = 0; i < later.size(); ++i) EXPECT_GT(later[i].y, start[i].y + 10) << "piece " << i;

  // Through several falls, recycled pieces included, every piece stays within the rect's sides.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    Frames(1);
    for (const Rect& r : PieceRects()) {
      ASSERT_GE(r.x, area.x - 1e-3f) << "frame " << frame;
      ASSERT_LE(r.x + r.width, area.x + area.width + 1e-3f) << "frame " << frame;
      ASSERT_GT(r.width, 0.0f);
    }
  }
  EXPECT_EQ(Pieces().size(), 40u) << "pieces are recycled, not made again";
}

TEST_F(ConfettiTest, HidingStopsItAndShowingAgainRestartsAtTheTop) {
  confettiObject->SetActive(true);
  Frames(45);
  confettiObject->SetActive(false);
  const std::vector<glm::vec2> hidden = confetti->positions();
  Frames(30);
  EXPECT_EQ(confetti->positions(), hidden) << "nothing moves while hidden";

  confettiObject->SetActive(true);
  EXPECT_EQ(Pieces().size(), 40u) << "made once";
  const Rect area = Area();
  for (const Rect& r : PieceRects()) EXPECT_NEAR(r.y, area.y, 1e-3f);
  Frames(10);
  for (const glm::vec2& at : confetti->positions()) EXPECT_LT(at.y, 1.0f);
}

TEST_F(ConfettiTest, RunsFallTheSameWayForTheSameSeed) {
  confettiObject->SetActive(true);
  Frames(100);
  const std::vector<glm::vec2> first = confetti->positions();
  Restart(GameAssets());
  Build();
  confettiObject->SetActive(true);
  Frames(100);
  EXPECT_EQ(confetti->positions(), first);
}

TEST_F(ConfettiTest, AClickOnAButtonUnderThePiecesReachesTheButton) {
  // Pieces as large as the whole rect: every one of them lies over the button's centre.
  confetti->pieceSize = {3000, 400};
  confettiObject->SetActive(true);
  Frames(20);
  const glm::vec2 centre{400, 300};
  for (const Rect& r : PieceRects()) ASSERT_TRUE(r.Contains(centre));
  EXPECT_EQ(Ui::System().Raycast(centre), FindGameObject("Canvas/Button")->GetComponent<Image>());

  pointer->steps.push_back([centre](Input& in) {
    in.SetPointerPosition(centre);
    in.SetPointerButton(0, true);
  });
  pointer->steps.push_back([centre](Input& in) {
    in.SetPointerPosition(centre);
    in.SetPointerButton(0, false);
  });
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace truck::testing
