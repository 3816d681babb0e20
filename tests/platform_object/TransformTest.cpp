/*
 * Checks Transform on small groups of parents and children: world and local values when a parent
 * changes, child order, Euler angles read back as set, parent moves reaching the child, and the
 * refusal of cycles. Positions are compared through Near, since rotation leaves small rounding
 * errors.
 */
#include <glm/gtc/epsilon.hpp>

#include "support/EngineFixture.h"

namespace truck::testing {
namespace {

// True when all three components differ by less than 1e-4, an absolute bound suited to the small
// values used here.
bool Near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

using TransformTest = EngineTest;

TEST_F(TransformTest, ParentingWithAndWithoutKeepingTheWorldPose) {
  GameObject& parent = Make("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& a = Make("A");
  a.transform().SetPosition({0, 0, 5});
  GameObject& b = Make("B");
  b.transform().SetPosition({0, 0, 5});

  a.transform().SetParent(&parent.transform(), true);
  EXPECT_TRUE(Near(a.transform().position(), {0, 0, 5})) << "world pose kept";
  b.transform().SetParent(&parent.transform(), false);
  EXPECT_TRUE(Near(b.transform().localPosition(), {0, 0, 5})) << "local values kept";
  // Heading 90 turns forward (+Z) to the right (+X).
  EXPECT_TRUE(Near(b.transform().position(), {15, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().forward(), {1, 0, 0}));

  // Children keep their order; detaching puts the object back at the scene's top level.
  EXPECT_EQ(&parent.transform().GetChild(0), &a.transform());
  EXPECT_EQ(&parent.transform().GetChild(1), &b.transform());
  b.transform().SetSiblingIndex(0);
  EXPECT_EQ(&parent.transform().GetChild(0), &b.transform());
  // The one-argument form keeps the world pose, so A stays at (0, 0, 5) although its parent sits
  // at x = 10.
  a.transform().SetParent(nullptr);
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_TRUE(Near(a.transform().position(), {0, 0, 5}));
  const auto& roots = world().activeScene()->GetRootGameObjects();
  EXPECT_NE(std::find(roots.begin(), roots.end(), &a), roots.end());
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  // Angles come back in the 0 to 360 range: 270 and 350 must not return as -90 and -10, which name
  // the same rotations.
  const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {0, 0, 350}};
  for (const glm::vec3& e : cases) {
    GameObject& o = Make("O");
    o.transform().SetEulerAngles(e);
    EXPECT_TRUE(Near(o.transform().eulerAngles(), e)) << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(TransformTest, MovingAParentMovesItsChildrenAndBumpsTheirVersion) {
  GameObject& parent = Make("Parent");
  GameObject& child = world().CreateGameObject("Child", nullptr, &parent.transform());
  child.transform().SetLocalPosition({0, 1, 0});
  (void)child.transform().position();
  const auto before = child.transform().version();
  parent.transform().SetPosition({0, 0, 3});
  // The child's local values did not change; its version still grows because its world pose did.
  EXPECT_GT(child.transform().version(), before);
  EXPECT_TRUE(Near(child.transform().position(), {0, 1, 3}));
  EXPECT_EQ(parent.transform().Find("Child"), &child.transform());
  EXPECT_EQ(parent.transform().Find("Nope"), nullptr);
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnChild) {
  LogCapture log;
  GameObject& parent = Make("Parent");
  GameObject& child = world().CreateGameObject("Child", nullptr, &parent.transform());
  // Accepting this would close a loop of parents, and a walk up the hierarchy would not end.
  parent.transform().SetParent(&child.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_TRUE(log.ContainsError("own descendant"));
}

}  // namespace
}  // namespace truck::testing
