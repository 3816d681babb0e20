#pragma once
// Small helpers every screen uses: show or hide an object the scene may have left unset, and play the
// click of a button when the app's sound player is there.
#include "platform/object/GameObject.h"

namespace truck {

void SetShown(const Ref<GameObject>& object, bool shown);
void PlayClickSound();

}  // namespace truck
