// Camera: projection and the conversions between world, viewport and screen points.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"

namespace eng {

// Points pass from world to eye space, through the projection to the viewport (0..1), and from
// there to pixels; the reverse path goes from pixels to the viewport and out along the camera's
// axes. Both directions share pixelRect() and aspect(), which are worked out from the current
// screen size on each call, so a resize needs no notification. The static lookups walk the
// registered cameras and skip inactive ones.
Camera* Camera::main() {
    for (Camera* camera : Registered<Camera>::All())
        if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Camera* camera : Registered<Camera>::All())
        if (camera->isActiveAndEnabled()) cameras.push_back(camera);
    // The stable sort keeps cameras of equal depth in the order they were listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // On a 1920x1080 screen, a rect of (0.5, 0, 0.5, 1) gives x 960 and width 960.
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // A viewport without height reports 1 instead of dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale is ignored: a scaled parent must not squash the view.
    const Matrix4x4 cameraToWorld =
        Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
    // The z flip comes after the inverse, so a point 5 units ahead gets eye z -5.
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector3 ndc = projectionMatrix().MultiplyPoint(eye);
    // Maps -1..1 to 0..1, and negates eye z so that points ahead have a positive distance.
    return Vector3((ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -eye.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Built from the field of view directly (not the projection matrix), so tests comparing the two
    // catch a projection that disagrees with the camera's geometry.
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * viewport.z;
    const float halfWidth = halfHeight * aspect();
    // At 60 degrees and z 10, halfHeight is about 5.77: viewport y 1 lands 5.77 above the axis,
    // and y 0.5 on it.
    const Vector3 local((viewport.x * 2 - 1) * halfWidth, (viewport.y * 2 - 1) * halfHeight, viewport.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // An empty viewport divides by 1 instead of 0.
    const float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return ViewportToWorldPoint(Vector3((screen.x - r.x) / w, (screen.y - r.y) / h, screen.z));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // The incoming z is ignored. Both points lie under the same pixel, so their difference runs
    // along the line of sight.
    const Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
    const Vector3 farPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, farClipPlane));
    return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace eng
