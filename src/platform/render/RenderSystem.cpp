// The renderer's life: its lists of cameras, lights, renderers and settings, and the quality level. The
// programs, the GPU resources, the frame's passes and the read-back are in RenderShaders.cpp,
// RenderResources.cpp, RenderPasses.cpp and RenderScreenshots.cpp.
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"

namespace truck {

namespace {
// Set by the constructor and cleared by the destructor; it does not own the system.
RenderSystem* currentSystem = nullptr;
}  // namespace

// Out-of-range levels take the nearest end: -2 gives level 0 and 7 gives level 3. The braces fill
// the struct by position (scale, map size, shadow distance, draw distance), so a change to its
// field order must be made here too.
QualitySettings QualitySettings::ForLevel(int level) {
  switch (std::clamp(level, 0, 3)) {
    case 0:
      return {0.5f, 0, 0, 150.0f};
    case 1:
      return {0.75f, 0, 0, 300.0f};
    case 2:
      return {1.0f, 1024, 60.0f, 600.0f};
    default:
      return {1.0f, 2048, 100.0f, 0.0f};
  }
}

RenderSystem* RenderSystem::Current() {
  return currentSystem;
}

RenderSystem::RenderSystem(Engine& engine, Window& window)
    : engine_(engine), window_(window), gpu_(std::make_unique<Gpu>()) {
  currentSystem = this;
  // The level in force is applied directly; the listener covers later changes.
  ApplyQuality(engine.app().qualityLevel());
  qualityListener_ = engine.app().OnQualityChanged([this](int level) { ApplyQuality(level); });
  // Components enabled before the renderer existed enlist now.
  World& world = engine.world();
  for (Camera* c : world.FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) Add(*c);
  for (Light* l : world.FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled()) Add(*l);
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>())
    if (r->isActiveAndEnabled()) Add(*r);
  for (RenderSettings* s : world.FindObjectsOfType<RenderSettings>())
    if (s->isActiveAndEnabled()) Add(*s);
}

// The unique_ptr needs Gpu to be a complete type here, which RenderResources.h provides.
RenderSystem::~RenderSystem() {
  // The listener captured this, so it must be gone before the object is.
  engine_.app().RemoveQualityListener(qualityListener_);
  // If a later system has taken over the pointer, it stays.
  if (currentSystem == this) currentSystem = nullptr;
}

void RenderSystem::ApplyQuality(int level) {
  quality_ = QualitySettings::ForLevel(level);
}

namespace {
// Compares addresses, so a component found by the constructor's scan and also enlisting itself is
// listed, and drawn, once. Order of enlistment is kept.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
// Removing an item that is not listed does nothing, and the others keep their order.
template <class T>
void RemoveFrom(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

void RenderSystem::Add(Camera& c) {
  AddOnce(cameras_, c);
}
void RenderSystem::Remove(Camera& c) {
  RemoveFrom(cameras_, c);
}
void RenderSystem::Add(Light& l) {
  AddOnce(lights_, l);
}
void RenderSystem::Remove(Light& l) {
  RemoveFrom(lights_, l);
}
void RenderSystem::Add(MeshRenderer& r) {
  AddOnce(renderers_, r);
}
void RenderSystem::Remove(MeshRenderer& r) {
  RemoveFrom(renderers_, r);
}
void RenderSystem::Add(RenderSettings& s) {
  AddOnce(settings_, s);
}
void RenderSystem::Remove(RenderSettings& s) {
  RemoveFrom(settings_, s);
}

glm::ivec2 RenderSystem::frameSize() const {
  return gpu_->frameSize;
}

}  // namespace truck
