/*
 * Writes two ad flags into two labels each frame, asking a replaceable function for their current
 * values.
 */
#include "menus/TestingScript.h"

#include "platform/object/Registry.h"

namespace truck {

namespace {
const char* TrueFalse(bool flag) {
  return flag ? "True" : "False";
}
}  // namespace

void TestingScript::Update() {
  // Calling an empty std::function throws, so it is tested first.
  const AdFlags flags = adFlags ? adFlags() : AdFlags{};
  if (a) a->text = std::string("isInterstitialInProgress ") + TrueFalse(flags.isInterstitialInProgress);
  if (b) b->text = std::string("isRewardedInProgress ") + TrueFalse(flags.isRewardedInProgress);
}

TRUCK_COMPONENT(TestingScript) {
  type.Field("a", &TestingScript::a).Field("b", &TestingScript::b).Field("c", &TestingScript::c);
}

}  // namespace truck
