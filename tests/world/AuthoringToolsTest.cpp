// The city's authoring helpers: the list of a level's destructible props, and the bike's operation that
// makes a standing character a ragdoll.
#include <gmock/gmock.h>

#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "world/BikeRider.h"
#include "world/DestructibleProps.h"

namespace truck::testing {
namespace {

class AuthoringToolsTest : public EngineTest {};

TEST_F(AuthoringToolsTest, TheListCollectsEveryTaggedPropOfTheSceneHiddenOnesIncluded) {
  GameObject& bin = Make("Bin");
  bin.SetTag("destructibleProp");
  GameObject& street = Make("Street");
  GameObject& cone = Make("Cone");
  cone.SetTag("destructibleProp");
  // The cone hangs below an untagged parent, so a search of the root objects alone would miss it.
  cone.transform().SetParent(&street.transform());
  GameObject& hidden = Make("Crate");
  hidden.SetTag("destructibleProp");
  hidden.SetActive(false);
  Make("Lamp").SetTag("Untagged");
  auto& list = Make("Props").AddComponent<DestructibleProps>();
  list.objects = {&street};  // replaced, not added to

  list.CollectDestructibleProps();
  std::vector<const GameObject*> found;
  for (const Ref<GameObject>& o : list.objects) found.push_back(o.get());
  // The match ignores order but is exact in number: a prop listed twice fails it, and so does the
  // street left over from the old list.
  EXPECT_THAT(found, ::testing::UnorderedElementsAre(&bin, &cone, &hidden));
}

TEST_F(AuthoringToolsTest, RagdollCharacterStopsItsAnimationAndLetsItsBodiesFall) {
  GameObject& character = Make("Mechanic");
  auto& animator = character.AddComponent<Animator>();
  GameObject& torso = Make("Torso");
  torso.transform().SetParent(&character.transform());
  auto& body = torso.AddComponent<Rigidbody>();
  // The kinematic body and the disabled collider stand for the animated, upright character. Both
  // start as the opposite of what is expected at the end, so neither check can pass without the
  // call.
  body.SetIsKinematic(true);
  auto& box = torso.AddComponent<BoxCollider>();
  box.SetEnabled(false);
  auto& bike = Make("Bike").AddComponent<BikeRider>();
  bike.character = &character;

  // No frame runs between the call and the checks, so all three changes have to be made within the
  // call itself.
  bike.RagdollCharacter();
  EXPECT_FALSE(animator.enabled());
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(box.enabled());
}

}  // namespace
}  // namespace truck::testing
