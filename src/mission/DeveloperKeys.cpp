/*
 * Tests for a current engine first, so asking without one gives false instead of reaching for it.
 */
#include "mission/DeveloperKeys.h"

#include "platform/app/Application.h"
#include "platform/engine/Engine.h"

namespace truck {

bool DeveloperKeyDown(Key key) {
  return Engine::HasCurrent() && Engine::Current().app().developerMode() && Input::Current().GetKeyDown(key);
}

}  // namespace truck
