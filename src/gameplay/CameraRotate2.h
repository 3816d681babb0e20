#pragma once
// An orbit camera: a pointer drag turns it around its target, the scroll wheel zooms, and left alone
// it starts to drift sideways, slowly at first. Its steps assume one 0.02 s frame each, whatever the
// real frame time, so the feel does not change with the frame rate of the device.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/GameObject.h"

namespace truck {

class CameraRotate2 : public Component {
 public:
  // The frame time every step assumes.
  static constexpr float kStep = 0.02f;

  Ref<Transform> targetObject;
  glm::vec3 targetOffset{0.0f};
  float averageDistance = 5.0f;
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float xSpeed = 200.0f;
  float ySpeed = 200.0f;
  std::int32_t yMinLimit = -80;
  std::int32_t yMaxLimit = 80;
  std::int32_t zoomSpeed = 40;
  float zoomDampening = 5.0f;
  float rotateOnOff = 1.0f;  // idle seconds before the drift; 0 or less: no drift

  float xDeg = 0.0f;
  float yDeg = 0.0f;
  float currentDistance = 0.0f;
  float desiredDistance = 0.0f;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::quat desiredRotation{1, 0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0.0f};
  float idleTimer = 0.0f;
  float idleSmooth = 0.0f;

  static float ClampAngle(float angle, float min, float max);

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Init();
};

}  // namespace truck
