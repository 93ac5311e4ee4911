// PreviewCamera.
#include "content/gardens/PreviewCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace content {

using eng::Input;
using eng::KeyCode;
using eng::Vector3;

// Turns mouse and key input into camera movement, and puts that behaviour on a camera once a scene
// exists. Start takes yaw and pitch from the current rotation, so the first drag continues from
// the scene's own view instead of jumping. Update then changes those two stored angles and
// rebuilds the rotation from them with no roll. AttachAfterSceneLoad leaves a helper that waits
// for the scene, calls Attach and removes itself.
void PreviewCamera::Start() {
    const Vector3 angles = transform().rotation().eulerAngles();
    yaw_ = angles.y;
    // Euler angles can come back as 0 to 360, so a view 10 degrees upward reads as 350. It becomes
    // -10 here, which the clamp in Update needs.
    pitch_ = angles.x > 180 ? angles.x - 360 : angles.x;
}

void PreviewCamera::Update() {
    if (Input::GetMouseButton(1)) {
        yaw_ += Input::GetAxis("Mouse X") * turnDegrees;
        // Stopping at 89 degrees keeps the view from tipping over at straight up or down.
        pitch_ = std::clamp(pitch_ - Input::GetAxis("Mouse Y") * turnDegrees, -89.0f, 89.0f);
        transform().SetRotation(eng::Quaternion::Euler(pitch_, yaw_, 0));
    }
    // Opposite keys cancel to 0, and holding both keys of one direction still counts as 1.
    auto axis = [](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
        return (Input::GetKey(plus) || Input::GetKey(plusAlt) ? 1.0f : 0.0f) -
               (Input::GetKey(minus) || Input::GetKey(minusAlt) ? 1.0f : 0.0f);
    };
    const float forward = axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    const float right = axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    const float up = axis(KeyCode::E, KeyCode::E, KeyCode::Q, KeyCode::Q);
    const float step = speed * (Input::GetKey(KeyCode::LeftShift) ? fastFactor : 1.0f) * eng::Time::deltaTime;
    const eng::Transform& t = transform();
    transform().SetPosition(t.position() +
                            (t.forward() * forward + t.right() * right + Vector3::up() * up) * step);
}

namespace {

class PreviewAttacher : public eng::Component {
  public:
    void Update() override {
        if (gameObject().world().activeSceneName().empty()) return;
        PreviewCamera::Attach();
        gameObject().world().Destroy(&gameObject());
    }
};

}  // namespace

void PreviewCamera::AttachAfterSceneLoad() {
    eng::GameObject* helper = eng::World::Get().CreateObject("Preview camera attacher");
    // Without this the scene load would destroy the helper before it could attach anything.
    eng::World::Get().DontDestroyOnLoad(helper);
    helper->AddComponent<PreviewAttacher>();
}

PreviewCamera* PreviewCamera::Attach() {
    eng::Camera* camera = eng::Camera::main();
    eng::GameObject* object = camera ? &camera->gameObject() : nullptr;
    if (!object) {
        object = eng::World::Get().CreateObject("Preview Camera");
        object->SetTag("MainCamera");
        object->transform().SetPosition(Vector3(0, 120, -300));
        object->transform().LookAt(Vector3(0, 60, 0));
        object->AddComponent<eng::Camera>()->farClipPlane = 4000;
    }
    // Returning the existing component keeps a second call from doubling the movement.
    if (auto* existing = object->GetComponent<PreviewCamera>()) return existing;
    return object->AddComponent<PreviewCamera>();
}

}  // namespace content
