/*
 * Checks the animator's inverse kinematics on a two-bone arm built from plain objects. During a
 * frame the animator's IK pass calls back into a component on the same body, which hands over the
 * goal and weights the test has set, and the hand's world position is read once the frame is done.
 * The pose recorded before the first frame is the reference for zero weight, partial weight and a
 * disabled pass.
 */
#include <gmock/gmock.h>

#include "platform/animation/Animator.h"
#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// Sets the left hand's goal every IK pass, as a character holding a steering wheel does.
class HandGoal : public Component {
 public:
  glm::vec3 goal{0.0f};
  glm::quat goalRotation{1, 0, 0, 0};
  float weight = 1, rotationWeight = 0;
  int calls = 0;
  void OnAnimatorIK(int layer) override {
    ++calls;
    auto* animator = GetComponent<Animator>();
    animator->SetIKPosition(AvatarGoal::LeftHand, goal);
    animator->SetIKPositionWeight(AvatarGoal::LeftHand, weight);
    animator->SetIKRotation(AvatarGoal::LeftHand, goalRotation);
    animator->SetIKRotationWeight(AvatarGoal::LeftHand, rotationWeight);
    EXPECT_EQ(layer, 0);
  }
};

class IKTest : public EngineTest {
 protected:
  IKTest() {
    GameObject& body = Make("Body");
    body.transform().SetPosition({0, 1, 0});
    // Upper arm and forearm of length 1 along +X, the elbow slightly bent.
    upper = &world().CreateGameObject("Upper", nullptr, &body.transform()).transform();
    fore = &world().CreateGameObject("Fore", nullptr, upper).transform();
    fore->SetLocalPosition({1, 0, 0});
    fore->SetLocalEulerAngles({0, 15, 0});
    hand = &world().CreateGameObject("Hand", nullptr, fore).transform();
    hand->SetLocalPosition({1, 0, 0});
    animator = &body.AddComponent<Animator>();
    animator->ikPass = true;
    animator->leftHandChain = {upper, fore, hand};
    goal = &body.AddComponent<HandGoal>();
    rest = hand->position();
  }
  Transform *upper, *fore, *hand;
  Animator* animator;
  HandGoal* goal;
  glm::vec3 rest;
};

TEST_F(IKTest, HandReachesTheGoalBlendedByWeight) {
  const glm::vec3 target{0.6f, 1.9f, 0.8f};  // within the reach of 2 from the shoulder at (0, 1, 0)
  struct Case {
    float weight;
    glm::vec3 expected;
  };
  // Full weight comes again at the end, after 0 and 0.5, to show that earlier weights leave
  // nothing behind in the arm.
  for (const Case& c :
       {Case{1, target}, Case{0, rest}, Case{0.5f, glm::mix(rest, target, 0.5f)}, Case{1, target}}) {
    SCOPED_TRACE(c.weight);
    goal->goal = target;
    goal->weight = c.weight;
    // Several frames: the result is the same each frame, never creeping on from the last.
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      EXPECT_LT(glm::distance(hand->position(), c.expected), 1e-3f);
    }
    // The solver may only turn the joints, so both bones must keep their length of 1 at every
    // weight.
    EXPECT_NEAR(glm::distance(upper->position(), fore->position()), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(fore->position(), hand->position()), 1.0f, 1e-4f);
  }
  // Four cases of three frames each, with one callback a frame: 4 * 3 = 12.
  EXPECT_EQ(goal->calls, 12);
}

TEST_F(IKTest, OutOfReachPointsTheArmAtTheGoalAndHandTakesTheGoalRotation) {
  const glm::vec3 shoulder = upper->position();
  // The goal is 5 units away but the arm reaches 2, so the hand should end 2 units along -Z from
  // the shoulder.
  goal->goal = shoulder + glm::vec3(0, 0, -5);
  goal->goalRotation = QuatFromEuler({0, 90, 30});
  goal->rotationWeight = 1;
  Frames(1);
  EXPECT_LT(glm::distance(hand->position(), shoulder + glm::vec3(0, 0, -2)), 2e-3f);
  // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(hand->rotation(), goal->goalRotation)), 1.0f, 1e-5f);
}

TEST_F(IKTest, NoIKPassLeavesThePose) {
  animator->ikPass = false;
  goal->goal = {0.6f, 1.9f, 0.8f};
  Frames(2);
  EXPECT_EQ(goal->calls, 0);
  EXPECT_LT(glm::distance(hand->position(), rest), 1e-6f);
}

}  // namespace
}  // namespace truck::testing
