/*
 * Registers a mesh renderer with the current RenderSystem while it is enabled, swaps its texture
 * by path and lists its fields for the component type.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderSystem.h"

namespace truck {

bool MeshRenderer::SetTexture(const std::string& assetPath) {
  if (assetPath.empty()) {
    texture = {};
    return true;
  }
  // Loaded into a local first, so a failed load leaves the old path and image in place.
  auto image = LoadTexture(assetPath);
  if (!image) return false;
  texture.path = assetPath;
  texture.image = std::move(image);
  return true;
}

void MeshRenderer::OnEnable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(*this);
}

void MeshRenderer::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(*this);
}

// Repeats the removal in OnDisable.
void MeshRenderer::OnDestroy() {
  OnDisable();
}

TRUCK_COMPONENT(MeshRenderer) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("size", &MeshRenderer::size)
      .Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("textureOffset", &MeshRenderer::textureOffset)
      .Field("textureScale", &MeshRenderer::textureScale)
      .Field("emissive", &MeshRenderer::emissive)
      .Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace truck
