// Camera: a perspective view of the world drawn into (a part of) the screen. Screen points are pixels
// with the origin at the bottom-left and z the distance along the camera's forward.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registered.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;             // cameras draw in rising depth order
    Rect rect{0, 0, 1, 1};       // viewport as fractions of the screen
    unsigned cullingMask = ~0u;  // bit per GameObject layer

    // The first enabled camera on an active object tagged "MainCamera"; nullptr when none.
    static Camera* main();
    // Every enabled camera on an active object, in drawing order (depth, then creation order).
    static std::vector<Camera*> allCameras();

    // Viewport in pixels of the current screen, and its aspect ratio.
    Rect pixelRect() const;
    float aspect() const;

    // Eye space of GL: x right, y up, looking down -z (our forward flipped).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // A screen point with z = distance along forward, back to the world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

  private:
    Registered<Camera> registered_{this};
};

}  // namespace eng
