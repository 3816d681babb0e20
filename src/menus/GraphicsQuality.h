#pragma once
// Graphics quality as the player chooses it and as the renderer takes it. The store keeps the choice as
// 1 (low), 2 (medium) or 3 (high); the renderer's levels for them are 0, 1 and 2. Every place that
// hands a stored choice to the renderer goes through RendererQualityLevel, so a choice means the same
// after a restart as when it was made.
#include <algorithm>

namespace truck {

constexpr int kLowQuality = 1;
constexpr int kMediumQuality = 2;
constexpr int kHighQuality = 3;

// A stored value outside 1..3 (a hand-edited store) counts as the nearest choice.
constexpr int RendererQualityLevel(int storedQuality) {
  return std::clamp(storedQuality, kLowQuality, kHighQuality) - kLowQuality;
}

}  // namespace truck
