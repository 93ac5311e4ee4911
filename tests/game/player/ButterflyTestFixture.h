// The butterfly in the flight test meadow under the real physics, one physics step per frame, with
// keys held through the input state, so tests read what a player's keys would do.
#pragma once

#include <gtest/gtest.h>

#include "content/testscenes/FlightTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"
#include "game/remote/BaddyScript.h"
#include "tests/game/GameFixture.h"

// Runs flight tests against a freshly built meadow with time fixed at 0.02 s a frame, so a test
// can count frames as time. A test places the butterfly, feeds input events or sets a velocity,
// advances with Frames or Seconds, then reads the script, body or camera. The scripts, input,
// physics and render settings hold static state, so it is reset both before the scene is built and
// after the base teardown; otherwise one test would leak into the next.
class ButterflyTest : public GameTest {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        GameTest::SetUp();
        ResetFlight();
        eng::Time::SetFixedFrameTime(kStep);
        object_ = content::BuildFlightTestScene(world());
        // A failed ASSERT returns from this function only, so the test body is skipped but a
        // derived SetUp that called this one carries on.
        ASSERT_NE(object_, nullptr);
        fly_ = object_->GetComponent<game::ButterflyScript>();
        ASSERT_NE(fly_, nullptr);
        Frames(1);  // Start, and the first step
    }
    void TearDown() override {
        GameTest::TearDown();
        ResetFlight();
    }
    static void ResetFlight() {
        game::GoodyScript::ResetStatics();
        game::ButterflyScript::ResetStatics();
        game::BaddyScript::ResetBaddies();
        eng::Input::Reset();
        eng::Physics::Reset();
        eng::RenderSettings::Reset();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
    // Adding 0.5 rounds to the nearest frame, since the cast truncates: 0.5 s gives 25 frames even
    // if the float division lands just under 25.
    static void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

    // The script reads keys after the frame's physics step, so a press needs a second frame before
    // it can affect motion.
    static void Key(eng::KeyCode key, bool down) {
        eng::InputEvent e;
        e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
        e.key = key;
        eng::Input::Apply(e);
    }
    static void Stick(int axis, float value) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::ControllerAxis;
        e.index = axis;
        e.value = value;
        eng::Input::Apply(e);
    }
    static void Mouse(eng::InputEvent::Type type, float x, float y) {
        eng::InputEvent e;
        e.type = type;
        e.position = eng::Vector2(x, y);
        eng::Input::Apply(e);
    }

    // Puts the butterfly somewhere at rest (the body follows at the next step).
    void Place(const eng::Vector3& position, const eng::Quaternion& rotation = eng::Quaternion::identity()) {
        me().SetPositionAndRotation(position, rotation);
        body().SetVelocity(eng::Vector3::zero());
        body().SetAngularVelocity(eng::Vector3::zero());
        // The script keeps its own turning state apart from the body, so it is cleared too.
        fly_->bank = fly_->tilt = 0;
        fly_->rot = eng::Vector3::zero();
    }
    // Height of the meadow under a point.
    static float GroundAt(float x, float z) {
        eng::RaycastHit hit;
        // EXPECT is used because ASSERT cannot return from a non-void function; a miss is recorded
        // and the test continues.
        EXPECT_TRUE(eng::Physics::Raycast(eng::Vector3(x, 500, z), eng::Vector3::down(), hit));
        return hit.point.y;
    }

    eng::Transform& me() const { return object_->transform(); }
    eng::Rigidbody& body() const { return *fly_->pRB; }
    eng::Transform& camera() const { return eng::Camera::main()->transform(); }

    eng::GameObject* object_ = nullptr;
    game::ButterflyScript* fly_ = nullptr;
};
