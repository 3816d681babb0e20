#pragma once
// Brings what the game records elsewhere into the achievement list, so that the player sees it there:
//   - gameplay and the truck showroom store "Achievement<n>Available" = 1 when the player has earned
//     achievement n (ten and twenty minutes of missions, the fifth truck bought, 50000 coins earned in
//     missions, a finished level played again at fourteen levels): achievement n of the list unlocks;
//   - the number of levels completed ("LevelsUnlocked") is the progress of each of the given counting
//     achievements, up to its target. Progress never goes back.
// Running it again changes nothing; the stored flags stay as they are.
#include <vector>

namespace truck {

class AchievementsService;

void SyncAchievements(AchievementsService& service, const std::vector<int>& levelAchievements);

}  // namespace truck
