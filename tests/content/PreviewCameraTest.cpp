// Tests of content/gardens/PreviewCamera: keys fly the camera along its own axes, faster with
// Shift, and a scene without a camera gets one.
#include <gtest/gtest.h>

#include "content/gardens/PreviewCamera.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Camera.h"

namespace content {
namespace {

using eng::Input;
using eng::InputEvent;
using eng::KeyCode;
using eng::Vector3;

class PreviewCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::World::Reset();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        eng::World::Reset();
    }
    // Holds `keys` down for one update of `seconds`.
    void Fly(PreviewCamera& camera, std::initializer_list<KeyCode> keys, float seconds) {
        Input::BeginFrame();
        for (KeyCode key : keys) {
            InputEvent e;
            e.type = InputEvent::Type::KeyDown;
            e.key = key;
            Input::Apply(e);
        }
        eng::Time::deltaTime = seconds;
        camera.Update();
        Input::EndFrame(seconds);
        Input::Reset();
    }
};

TEST_F(PreviewCameraTest, KeysMoveAlongTheViewAndShiftGoesFaster) {
    PreviewCamera* camera = PreviewCamera::Attach();  // no camera in the scene: one is made
    ASSERT_TRUE(camera);
    ASSERT_EQ(eng::Camera::main(), camera->gameObject().GetComponent<eng::Camera>());
    camera->transform().SetPosition(Vector3::zero());
    camera->transform().SetRotation(eng::Quaternion::Euler(0, 90, 0));  // looking along +x
    camera->speed = 10;

    struct Case {
        std::initializer_list<KeyCode> keys;
        Vector3 moved;
    };
    const Case cases[] = {
        {{KeyCode::W}, {10, 0, 0}},  {{KeyCode::S}, {-10, 0, 0}},
        {{KeyCode::D}, {0, 0, -10}},  // right of +x is -z
        {{KeyCode::E}, {0, 10, 0}},  {{KeyCode::W, KeyCode::LeftShift}, {40, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 before = camera->transform().position();
        Fly(*camera, c.keys, 1.0f);
        const Vector3 moved = camera->transform().position() - before;
        EXPECT_NEAR((moved - c.moved).magnitude(), 0.0f, 1e-3f)
            << moved.x << "," << moved.y << "," << moved.z;
    }
    EXPECT_EQ(PreviewCamera::Attach(), camera);  // attaching again keeps the one camera
}

}  // namespace
}  // namespace content
