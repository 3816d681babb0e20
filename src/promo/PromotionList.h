#pragma once
// The two promotion lists of the game. Panels and the full-screen promotion name the list they want; the
// list they actually use changes only to a known list, so a wrong number in a scene keeps the previous
// choice (the first list for a new panel).
namespace truck {

enum class PromotionList : int { First = 0, Second = 1 };

inline constexpr int kPromotionListCount = 2;

// The list to use when `wanted` is asked for and `current` was in use.
constexpr int ChoosePromotionList(PromotionList wanted, int current) {
  const int asked = static_cast<int>(wanted);
  return asked >= 0 && asked < kPromotionListCount ? asked : current;
}

}  // namespace truck
