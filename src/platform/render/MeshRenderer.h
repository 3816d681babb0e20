#pragma once
// Draws a primitive mesh with a material at its object's transform (windowed runs; headless it only
// holds its values). Content fields: mesh ("box", ...), size [x, y, z], color, texture (asset path),
// textureOffset, textureScale, emissive (a colour added unlit, black for none), castShadows.
// Scripts may change any of them at run time (texture scrolling: move textureOffset each frame).
#include <glm/glm.hpp>

#include "platform/object/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace truck {

class MeshRenderer : public Component {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  glm::vec3 size{1.0f};
  glm::vec4 color{1.0f};
  TextureRef texture;
  glm::vec2 textureOffset{0.0f};
  glm::vec2 textureScale{1.0f};
  glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
  bool castShadows = true;

  // Sets the texture by asset path ("" for none); false, with the reason logged, if it cannot load.
  bool SetTexture(const std::string& assetPath);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace truck
