#pragma once
// The completion screen's celebration: small coloured paper pieces that fall through the object's rect,
// drifting sideways and fluttering, and start again at the top until the object is hidden. Showing the
// object restarts the burst. The pieces are plain images that never take the pointer, so the result
// screen's buttons under them still work.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace truck {

class Image;
class UiRect;

class Confetti : public Component {
 public:
  std::int32_t count = 80;            // pieces, made on the first showing
  float duration = 3.0f;              // seconds a piece takes, on average, from the top to the bottom
  glm::vec2 pieceSize{10.0f, 16.0f};  // reference units, before the flutter narrows it
  float drift = 0.08f;                // largest sideways speed, in rect widths per second
  std::vector<glm::vec4> colors{{0.95f, 0.70f, 0.20f, 1},
                                {0.90f, 0.25f, 0.30f, 1},
                                {0.25f, 0.65f, 0.95f, 1},
                                {0.35f, 0.85f, 0.40f, 1},
                                {0.95f, 0.95f, 0.95f, 1}};

  void OnEnable() override;
  void Update() override;

  // Where each piece is, as fractions of the rect: x from the left, y from the bottom (1 is the top).
  std::vector<glm::vec2> positions() const;

 private:
  struct Piece {
    Ref<UiRect> rect;
    glm::vec2 at{0.5f, 1.0f};
    float fallSpeed = 0;  // rect heights per second
    float driftSpeed = 0;
    float spinPhase = 0, spinRate = 0;  // radians, radians per second
  };

  void MakePieces();
  void Launch(Piece& piece) const;
  void Place(const Piece& piece) const;

  std::vector<Piece> pieces_;
};

}  // namespace truck
