// Hand pins hold both hands of a character on their points at full weight in every IK pass, following
// the points as they move; a hand without a point keeps its animated pose.
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/Animator.h"
#include "support/EngineFixture.h"
#include "world/HandPins.h"

namespace truck::testing {
namespace {

class HandPinsTest : public EngineTest {
 public:
  // A driver whose arms (upper arm and forearm of 0.5 m, elbows slightly bent) hang from shoulders
  // 0.4 m apart, and two points on a wheel in front of him.
  HandPinsTest() {
    GameObject& driver = Make("Driver");
    auto& animator = driver.AddComponent<Animator>();
    animator.ikPass = true;
    for (const float side : {-1.0f, 1.0f}) {
      Transform& upper = CreateGameObject("Upper", &driver.transform()).transform();
      upper.SetLocalPosition({0.2f * side, 1.4f, 0});
      Transform& fore = CreateGameObject("Fore", &upper).transform();
      fore.SetLocalPosition({0, -0.5f, 0});
      fore.SetLocalEulerAngles({-15, 0, 0});
      Transform& hand = CreateGameObject("Hand", &fore).transform();
      hand.SetLocalPosition({0, -0.5f, 0});
      (side < 0 ? animator.leftHandChain : animator.rightHandChain) = {&upper, &fore, &hand};
      (side < 0 ? leftHand : rightHand) = &hand;
    }
    GameObject& wheel = Make("Wheel");
    wheel.transform().SetPosition({0, 1.1f, 0.5f});
    for (const float side : {-1.0f, 1.0f}) {
      Transform& point = CreateGameObject(side < 0 ? "Left" : "Right", &wheel.transform()).transform();
      point.SetLocalPosition({0.18f * side, 0, 0});
      point.SetLocalEulerAngles({0, 0, 30 * side});
    }
    pins = &driver.AddComponent<HandPins>();
    pins->leftHand = &wheel.transform().Find("Left")->gameObject().transform();
    pins->rightHand = &wheel.transform().Find("Right")->gameObject().transform();
    this->wheel = &wheel.transform();
  }
  static void ExpectOn(const Transform& hand, const Transform& point) {
    EXPECT_LT(glm::distance(hand.position(), point.position()), 2e-3f);
    EXPECT_NEAR(std::abs(glm::dot(hand.rotation(), point.rotation())), 1.0f, 1e-4f);
  }

  Transform *leftHand = nullptr, *rightHand = nullptr, *wheel = nullptr;
  HandPins* pins = nullptr;
};

TEST_F(HandPinsTest, BothHandsStayOnTheirPointsAsTheyMove) {
  for (const glm::vec3 at : {glm::vec3(0, 1.1f, 0.5f), glm::vec3(0.05f, 1.0f, 0.45f)}) {
    wheel->SetPosition(at);
    wheel->SetEulerAngles({0, 0, at.x * 200});
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      ExpectOn(*leftHand, *pins->leftHand);
      ExpectOn(*rightHand, *pins->rightHand);
    }
  }
}

TEST_F(HandPinsTest, AHandWithoutAPointKeepsItsPose) {
  const glm::vec3 rest = rightHand->position();
  pins->rightHand = nullptr;
  Frames(2);
  ExpectOn(*leftHand, *pins->leftHand);
  EXPECT_LT(glm::distance(rightHand->position(), rest), 1e-5f);
}

}  // namespace
}  // namespace truck::testing
