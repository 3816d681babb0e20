#include "mission/Confetti.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Random.h"
#include "platform/object/GameObject.h"
#include "platform/object/Registry.h"
#include "platform/object/World.h"
#include "platform/time/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace truck {

namespace {
constexpr float kTwoPi = 6.2831853f;
// The narrowest a fluttering piece gets, as a fraction of its width (edge on, it would vanish).
constexpr float kMinFlutter = 0.2f;
}  // namespace

void Confetti::OnEnable() {
  if (pieces_.empty()) MakePieces();
  for (Piece& piece : pieces_) {
    Launch(piece);
    piece.at.y = 1.0f;  // a fresh burst starts together at the top
    Place(piece);
  }
}

void Confetti::Update() {
  // Real time: the celebration looks the same whatever the game's time scale (the fast-forward key, a
  // later pause) is doing.
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  for (Piece& piece : pieces_) {
    if (!piece.rect) continue;
    piece.at.y -= piece.fallSpeed * dt;
    if (piece.at.y <= 0.0f) {
      Launch(piece);
      piece.at.y = 1.0f;
    }
    piece.at.x += piece.driftSpeed * dt;
    if (piece.at.x < 0.0f || piece.at.x > 1.0f) {
      // Bounces off the sides so it stays over the screen it celebrates.
      piece.at.x = std::clamp(piece.at.x, 0.0f, 1.0f);
      piece.driftSpeed = -piece.driftSpeed;
    }
    piece.spinPhase = std::fmod(piece.spinPhase + piece.spinRate * dt, kTwoPi);
    Place(piece);
  }
}

std::vector<glm::vec2> Confetti::positions() const {
  std::vector<glm::vec2> out;
  out.reserve(pieces_.size());
  for (const Piece& piece : pieces_) out.push_back(piece.at);
  return out;
}

void Confetti::MakePieces() {
  Random& random = Random::Current();
  World& world = gameObject().world();
  const std::int32_t n = std::max<std::int32_t>(count, 0);
  pieces_.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    GameObject& object =
        world.CreateGameObject("Piece" + std::to_string(i), gameObject().scene(), &transform());
    Piece piece;
    piece.rect = &object.AddComponent<UiRect>();
    Image& image = object.AddComponent<Image>();
    image.raycastTarget = false;
    if (!colors.empty())
      image.color = colors[static_cast<std::size_t>(random.Range(0, static_cast<int>(colors.size())))];
    pieces_.push_back(piece);
  }
}

void Confetti::Launch(Piece& piece) const {
  Random& random = Random::Current();
  const float seconds = std::max(duration, 0.05f);
  piece.at.x = random.value();
  piece.fallSpeed = random.Range(0.7f, 1.3f) / seconds;
  piece.driftSpeed = random.Range(-drift, drift);
  piece.spinPhase = random.Range(0.0f, kTwoPi);
  piece.spinRate = random.Range(3.0f, 9.0f);
}

void Confetti::Place(const Piece& piece) const {
  UiRect* rect = piece.rect.get();
  if (!rect) return;
  // Anchor and pivot at the same fraction keep the whole piece inside the rect at every position.
  rect->anchorMin = rect->anchorMax = rect->pivot = piece.at;
  rect->anchoredPosition = {0, 0};
  // No rotation in UI layout: a piece turning about its vertical axis narrows and widens instead.
  const float flutter = kMinFlutter + (1.0f - kMinFlutter) * std::abs(std::cos(piece.spinPhase));
  rect->sizeDelta = {pieceSize.x * flutter, pieceSize.y};
}

TRUCK_COMPONENT(Confetti) {
  type.Field("count", &Confetti::count)
      .Field("duration", &Confetti::duration)
      .Field("pieceSize", &Confetti::pieceSize)
      .Field("drift", &Confetti::drift)
      .Field("colors", &Confetti::colors);
}

}  // namespace truck
