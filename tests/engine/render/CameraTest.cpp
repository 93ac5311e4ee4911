// Camera: the projection the GPU uses (WorldToScreenPoint goes through the matrices) must agree with
// the geometric picking rays (ScreenPointToRay is built from the field of view), and Camera::main.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Screen::Set(1280, 720, 96);
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    Camera* MakeCamera(const Vector3& position, const Quaternion& rotation, const char* tag = "MainCamera") {
        GameObject* object = World::Get().CreateObject("Camera");
        object->SetTag(tag);
        object->transform().SetPositionAndRotation(position, rotation);
        return object->AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& got, const Vector3& want, float eps, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

TEST_F(CameraTest, ScreenPointsSurviveARoundTripThroughTheirRay) {
    const struct {
        Vector3 position;
        Quaternion rotation;
        float fov;
        Rect viewport;
    } cameras[] = {
        {Vector3(0, 0, 0), Quaternion::identity(), 60, Rect(0, 0, 1, 1)},
        {Vector3(10, 5, -30), Quaternion::Euler(20, -35, 0), 45, Rect(0, 0, 1, 1)},
        {Vector3(-3, 40, 7), Quaternion::Euler(80, 120, 10), 90, Rect(0.5f, 0.25f, 0.5f, 0.5f)},
    };
    const Vector3 screenPoints[] = {{640, 360, 0}, {0, 0, 0}, {1280, 720, 0}, {100, 650, 0}, {1000, 20, 0}};
    for (const auto& c : cameras) {
        Camera* camera = MakeCamera(c.position, c.rotation);
        camera->fieldOfView = c.fov;
        camera->rect = c.viewport;
        for (const Vector3& screen : screenPoints) {
            const Ray ray = camera->ScreenPointToRay(screen);
            for (float distance : {1.0f, 25.0f, 400.0f}) {
                const Vector3 world = ray.GetPoint(distance);
                const Vector3 back = camera->WorldToScreenPoint(world);
                const float depth = Vector3::Dot(world - c.position, camera->transform().forward());
                const std::string what = "fov " + std::to_string(c.fov) + " screen " +
                                         std::to_string(screen.x) + "," + std::to_string(screen.y) + " at " +
                                         std::to_string(distance);
                ExpectNear(back, Vector3(screen.x, screen.y, depth), 0.05f + depth * 1e-4f, what);
                ExpectNear(camera->ScreenToWorldPoint(back), world, 0.01f + distance * 1e-4f, what);
            }
        }
        World::Get().Destroy(&camera->gameObject());
    }
}

TEST_F(CameraTest, KnownProjections) {
    // Looking along +z from the origin with a 90 degree vertical view: a point at (0, z, z) is at
    // the top edge, one straight ahead at the centre, whatever the distance.
    Camera* camera = MakeCamera(Vector3(0, 0, 0), Quaternion::identity());
    camera->fieldOfView = 90;
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, 0, 10)), Vector3(640, 360, 10), 1e-3f, "ahead");
    ExpectNear(camera->WorldToScreenPoint(Vector3(0, 10, 10)), Vector3(640, 720, 10), 1e-2f, "top edge");
    ExpectNear(camera->WorldToScreenPoint(Vector3(-10 * 1280.0f / 720, -10, 10)), Vector3(0, 0, 10), 1e-2f,
               "bottom-left corner");
    // Turned to look right (+x): the world's +x axis is now straight ahead.
    camera->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(camera->WorldToScreenPoint(Vector3(5, 0, 0)), Vector3(640, 360, 5), 1e-3f, "after a turn");
    ExpectNear(camera->ScreenPointToRay(Vector3(640, 360, 0)).direction, Vector3(1, 0, 0), 1e-5f, "ray");
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera(Vector3::zero(), Quaternion::identity(), "Untagged");
    Camera* disabled = MakeCamera(Vector3::zero(), Quaternion::identity());
    disabled->SetEnabled(false);
    Camera* inactive = MakeCamera(Vector3::zero(), Quaternion::identity());
    inactive->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera(Vector3::zero(), Quaternion::identity());
    EXPECT_EQ(Camera::main(), main);

    untagged->depth = 5;
    main->depth = -1;
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], main);
    EXPECT_EQ(all[1], untagged);

    // Once its object has gone at the end of a frame, a camera is listed nowhere.
    World::Get().Destroy(&main->gameObject());
    World::Get().Frame();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

}  // namespace
}  // namespace eng
