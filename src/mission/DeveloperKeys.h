#pragma once
// The testers' keyboard shortcuts of a mission (L starts the level's cut scene, N puts the truck on the
// end point, Tab switches to fast time): they answer only when the game was started in developer mode,
// so a player's keyboard never reaches them.
#include "platform/input/Input.h"

namespace truck {

// True in the frame the key went down, in developer mode only.
bool DeveloperKeyDown(Key key);

}  // namespace truck
